// Seed corpora for the fuzz targets, cut from the show's generated files:
//   make_seeds CONTENT-DIR CORPUS-DIR
// Pictures are cropped to a few pixels and written in each form the readers
// take, so the seeds stay small and every branch of a reader has a start; the
// JPEGs are taken whole.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "content/image_files.h"
#include "data/archive.h"
#include "platform/byte_order.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// `rgb` holds width * height * 3 bytes in R, G, B order without row padding, which Pixel relies
// on.
struct Crop {
    std::string name;
    int width = 0;
    int height = 0;
    Bytes rgb;  // top row first
};

// 8 x 8 gives 64 pixels, so a crop's colours always fit the 256 entries of an 8-bit palette.
constexpr int kCropSize = 8;

// A file that cannot be opened comes back empty; callers treat that as a file they cannot use.
Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool WriteAll(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The generators write one form only: 24-bit, 40-byte info header, bottom row first.
bool CropGenerated(const fs::path& path, Crop* crop) {
    const Bytes file = ReadAll(path);
    // 54 bytes are the 14-byte file header plus the 40-byte info header. The size test comes first
    // so that the fixed offsets after it stay inside the file.
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M' || LoadLe32(&file[14]) != 40 ||
        LoadLe16(&file[28]) != 24 || LoadLe32(&file[30]) != 0)
        return false;
    const int width = static_cast<int>(LoadLe32(&file[18]));
    const int height = static_cast<int>(LoadLe32(&file[22]));
    const size_t offset = LoadLe32(&file[10]);
    // Rows are padded to a multiple of four bytes: a width of 10 takes 30 bytes, stored as 32.
    const size_t row_bytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    // The size tests also turn away negative dimensions, among them the negative height of a
    // top-down file, before they serve as row indices.
    if (width < kCropSize || height < kCropSize || offset + row_bytes * height > file.size()) return false;
    crop->name = path.stem().string();
    crop->width = kCropSize;
    crop->height = kCropSize;
    // From the middle, where the pictures are busiest.
    const int left = (width - kCropSize) / 2, top = (height - kCropSize) / 2;
    for (int y = top; y < top + kCropSize; ++y) {
        // y counts from the top while the file starts at the bottom. In a picture 256 high the
        // crop begins at y = 124, which is file row 131.
        const uint8_t* row = &file[offset + row_bytes * (height - 1 - y)];
        for (int x = left; x < left + kCropSize; ++x) {
            // The file stores B, G, R; the crop keeps R, G, B.
            crop->rgb.push_back(row[3 * x + 2]);
            crop->rgb.push_back(row[3 * x + 1]);
            crop->rgb.push_back(row[3 * x]);
        }
    }
    return true;
}

// Does no bounds check. In an 8-wide crop, pixel (2, 1) starts at byte (8 + 2) * 3 = 30.
const uint8_t* Pixel(const Crop& c, int x, int y) { return &c.rgb[(static_cast<size_t>(y) * c.width + x) * 3]; }

// The crop's colours as a palette (R, G, B) and its pixels as indices; at most
// 64 colours in a crop.
void Palettise(const Crop& c, Bytes* palette, std::vector<uint32_t>* indices) {
    // Maps a packed 0xRRGGBB colour to its palette index, numbered by first appearance.
    std::map<uint32_t, uint32_t> seen;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const uint8_t* p = Pixel(c, x, y);
            const uint32_t key = static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
            auto found = seen.find(key);
            if (found == seen.end()) {
                // The size is taken before the insertion, so the first colour gets 0 and each
                // index matches the entry appended to the palette just below.
                found = seen.emplace(key, static_cast<uint32_t>(seen.size())).first;
                palette->insert(palette->end(), {p[0], p[1], p[2]});
            }
            indices->push_back(found->second);
        }
    }
}

// `pixels` has one value per pixel, top row first: packed 0xRRGGBB for the direct colour layouts,
// palette indices for the palettised ones.
Bytes Bmp(const BmpLayout& layout, const Crop& c, const std::vector<uint32_t>& pixels) {
    return BmpBytes(layout, c.width, c.height, BmpPixelData(layout, c.width, c.height, pixels));
}

std::map<std::string, Bytes> BmpSeeds(const Crop& c) {
    std::vector<uint32_t> rgb;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const uint8_t* p = Pixel(c, x, y);
            rgb.push_back(static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]);
        }
    }
    // `info` keeps the layout's defaults. The other two each change one thing, the 12-byte core
    // header or the absent file header, to reach the reader's separate paths for them.
    BmpLayout info, core, dib;
    core.header_size = 12;
    dib.file_header = false;

    BmpLayout palettised;
    std::vector<uint32_t> indices;
    Palettise(c, &palettised.palette, &indices);
    palettised.bits = 8;
    // The palette holds three bytes per colour, and the count is usually below 256, so the reader
    // also meets a shortened colour table.
    palettised.colours_used = static_cast<uint32_t>(palettised.palette.size() / 3);
    // Copied after the palette is filled, so both files share colours and indices and differ only
    // in how the pixels are packed.
    BmpLayout rle8 = palettised;
    rle8.compression = 1;
    return {
        {c.name + "-24.bmp", Bmp(info, c, rgb)},
        {c.name + "-core.bmp", Bmp(core, c, rgb)},
        {c.name + "-dib.bmp", Bmp(dib, c, rgb)},
        {c.name + "-8.bmp", Bmp(palettised, c, indices)},
        {c.name + "-rle8.bmp", Bmp(rle8, c, indices)},
    };
}

std::map<std::string, Bytes> TgaSeeds(const Crop& c) {
    std::map<std::string, Bytes> seeds;
    for (int bits : {24, 32}) {
        Bytes pixels;
        // Rows go out bottom first, the reverse of the crop.
        for (int y = c.height - 1; y >= 0; --y) {
            for (int x = 0; x < c.width; ++x) {
                const uint8_t* p = Pixel(c, x, y);
                pixels.insert(pixels.end(), {p[0], p[1], p[2]});
                // Alpha is the mean of the three channels, so it varies with the picture: 30, 60,
                // 90 gives 60.
                if (bits == 32) pixels.push_back(static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3));
            }
        }
        seeds[c.name + "-" + std::to_string(bits) + ".tga"] = TgaBytes(c.width, c.height, bits, pixels);
    }
    return seeds;
}

// Stops at the first file that cannot be written; the seeds written before it stay on disk.
bool WriteSeeds(const fs::path& dir, const std::map<std::string, Bytes>& seeds) {
    fs::create_directories(dir);
    for (const auto& [name, bytes] : seeds) {
        if (!WriteAll(dir / name, bytes)) {
            std::fprintf(stderr, "make_seeds: cannot write %s\n", (dir / name).c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds CONTENT-DIR CORPUS-DIR\n");
        return 2;
    }
    const fs::path content = argv[1], corpus = argv[2];
    std::vector<Crop> crops;
    std::error_code error;
    // With an error code the iterator becomes an empty range when the folder cannot be opened, so
    // the check on `crops` below reports it instead of an exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(content / "textures", error)) {
        // Needs to be new for every file because CropGenerated appends to `rgb`.
        Crop crop;
        if (entry.path().extension() == ".bmp" && CropGenerated(entry.path(), &crop)) crops.push_back(crop);
    }
    const Bytes model = ReadAll(content / "estrella2.3ds");
    if (crops.empty() || model.empty()) {
        std::fprintf(stderr, "make_seeds: no generated pictures or model in %s\n", content.c_str());
        return 1;
    }

    std::map<std::string, Bytes> bmp, tga, jpeg, archive;
    for (const Crop& c : crops) {
        // File names start with the crop's name, so crops from different pictures do not collide;
        // merge would keep the earlier entry if they did.
        bmp.merge(BmpSeeds(c));
        tga.merge(TgaSeeds(c));
    }
    // The generated JPEGs as they are: the fuzz target's size limit takes them.
    for (const fs::directory_entry& entry : fs::directory_iterator(content / "textures", error))
        if (entry.path().extension() == ".jpg") jpeg[entry.path().filename().string()] = ReadAll(entry.path());
    // Archives as the data program holds them: one entry, and a few in a folder.
    const Crop& first = crops.front();
    archive["one.arc"] = PackArchive({{first.name + ".bmp", bmp.begin()->second}});
    // The last entry has no bytes, which gives the archive reader a zero-length body to start
    // from.
    archive["several.arc"] = PackArchive({{"estrella2.3ds", model},
                                          {"textures/" + first.name + ".bmp", bmp.begin()->second},
                                          {"textures/" + first.name + ".tga", tga.begin()->second},
                                          {"textures/empty.bmp", {}}});

    // The chain stops at the first failing folder, so later corpora are not written and the exit
    // code is 1.
    const bool ok = WriteSeeds(corpus / "bmp", bmp) && WriteSeeds(corpus / "tga", tga) &&
                    WriteSeeds(corpus / "jpeg", jpeg) &&
                    WriteSeeds(corpus / "model3ds", {{"estrella2.3ds", model}}) &&
                    WriteSeeds(corpus / "archive", archive);
    if (ok) std::printf("make_seeds: %zu BMP, %zu TGA, %zu JPEG, 1 model and %zu archive seeds\n", bmp.size(),
                        tga.size(), jpeg.size(), archive.size());
    return ok ? 0 : 1;
}
