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

struct Crop {
    std::string name;
    int width = 0;
    int height = 0;
    Bytes rgb;  // top row first
};

constexpr int kCropSize = 8;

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
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M' || LoadLe32(&file[14]) != 40 ||
        LoadLe16(&file[28]) != 24 || LoadLe32(&file[30]) != 0)
        return false;
    const int width = static_cast<int>(LoadLe32(&file[18]));
    const int height = static_cast<int>(LoadLe32(&file[22]));
    const size_t offset = LoadLe32(&file[10]);
    const size_t row_bytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    if (width < kCropSize || height < kCropSize || offset + row_bytes * height > file.size()) return false;
    crop->name = path.stem().string();
    crop->width = kCropSize;
    crop->height = kCropSize;
    // From the middle, where the pictures are busiest.
    const int left = (width - kCropSize) / 2, top = (height - kCropSize) / 2;
    for (int y = top; y < top + kCropSize; ++y) {
        const uint8_t* row = &file[offset + row_bytes * (height - 1 - y)];
        for (int x = left; x < left + kCropSize; ++x) {
            crop->rgb.push_back(row[3 * x + 2]);
            crop->rgb.push_back(row[3 * x + 1]);
            crop->rgb.push_back(row[3 * x]);
        }
    }
    return true;
}

const uint8_t* Pixel(const Crop& c, int x, int y) { return &c.rgb[(static_cast<size_t>(y) * c.width + x) * 3]; }

// Pixel rows, bottom first, each padded to four bytes.
Bytes Rows24(const Crop& c) {
    Bytes rows;
    for (int y = c.height - 1; y >= 0; --y) {
        for (int x = 0; x < c.width; ++x) {
            const uint8_t* p = Pixel(c, x, y);
            rows.insert(rows.end(), {p[2], p[1], p[0]});
        }
        while (rows.size() % 4) rows.push_back(0);
    }
    return rows;
}

Bytes InfoHeader(const Crop& c, int bits, uint32_t compression, uint32_t image_size, uint32_t colours) {
    Bytes h;
    AppendLe32(h, 40);
    AppendLe32(h, static_cast<uint32_t>(c.width));
    AppendLe32(h, static_cast<uint32_t>(c.height));
    AppendLe16(h, 1);
    AppendLe16(h, static_cast<uint16_t>(bits));
    AppendLe32(h, compression);
    AppendLe32(h, image_size);
    AppendLe32(h, 2835);
    AppendLe32(h, 2835);
    AppendLe32(h, colours);
    AppendLe32(h, 0);
    return h;
}

Bytes WithFileHeader(const Bytes& dib, size_t pixel_offset) {
    Bytes f{'B', 'M'};
    AppendLe32(f, static_cast<uint32_t>(14 + dib.size()));
    AppendLe32(f, 0);
    AppendLe32(f, static_cast<uint32_t>(14 + pixel_offset));
    f.insert(f.end(), dib.begin(), dib.end());
    return f;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The crop's colours as a palette of at most 64 entries, and its pixels as indices.
void Palettise(const Crop& c, Bytes* palette, std::vector<uint8_t>* indices) {
    std::map<uint32_t, uint8_t> seen;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const uint8_t* p = Pixel(c, x, y);
            const uint32_t key = static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
            auto found = seen.find(key);
            if (found == seen.end()) {
                found = seen.emplace(key, static_cast<uint8_t>(seen.size())).first;
                palette->insert(palette->end(), {p[2], p[1], p[0], 0});
            }
            indices->push_back(found->second);
        }
    }
}

std::map<std::string, Bytes> BmpSeeds(const Crop& c) {
    const Bytes rows = Rows24(c);
    const Bytes info = InfoHeader(c, 24, 0, static_cast<uint32_t>(rows.size()), 0);
    Bytes core;
    AppendLe32(core, 12);
    AppendLe16(core, static_cast<uint16_t>(c.width));
    AppendLe16(core, static_cast<uint16_t>(c.height));
    AppendLe16(core, 1);
    AppendLe16(core, 24);

    Bytes palette;
    std::vector<uint8_t> indices;
    Palettise(c, &palette, &indices);
    const uint32_t colours = static_cast<uint32_t>(palette.size() / 4);
    Bytes rows8, rle8;
    for (int y = c.height - 1; y >= 0; --y) {
        const uint8_t* row = &indices[static_cast<size_t>(y) * c.width];
        rows8.insert(rows8.end(), row, row + c.width);
        while (rows8.size() % 4) rows8.push_back(0);
        for (int x = 0; x < c.width;) {
            int run = 1;
            while (x + run < c.width && row[x + run] == row[x]) ++run;
            rle8.insert(rle8.end(), {static_cast<uint8_t>(run), row[x]});
            x += run;
        }
        rle8.insert(rle8.end(), {0, 0});
    }
    rle8.back() = 1;  // the last end of line becomes the end of the bitmap

    const Bytes info8 = InfoHeader(c, 8, 0, static_cast<uint32_t>(rows8.size()), colours);
    const Bytes info_rle8 = InfoHeader(c, 8, 1, static_cast<uint32_t>(rle8.size()), colours);
    return {
        {c.name + "-24.bmp", WithFileHeader(Concat(info, rows), info.size())},
        {c.name + "-core.bmp", WithFileHeader(Concat(core, rows), core.size())},
        {c.name + "-dib.bmp", Concat(info, rows)},
        {c.name + "-8.bmp", WithFileHeader(Concat(Concat(info8, palette), rows8), info8.size() + palette.size())},
        {c.name + "-rle8.bmp",
         WithFileHeader(Concat(Concat(info_rle8, palette), rle8), info_rle8.size() + palette.size())},
    };
}

std::map<std::string, Bytes> TgaSeeds(const Crop& c) {
    std::map<std::string, Bytes> seeds;
    for (int bits : {24, 32}) {
        Bytes pixels;
        for (int y = c.height - 1; y >= 0; --y) {
            for (int x = 0; x < c.width; ++x) {
                const uint8_t* p = Pixel(c, x, y);
                pixels.insert(pixels.end(), {p[0], p[1], p[2]});
                if (bits == 32) pixels.push_back(static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3));
            }
        }
        seeds[c.name + "-" + std::to_string(bits) + ".tga"] = TgaBytes(c.width, c.height, bits, pixels);
    }
    return seeds;
}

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
    for (const fs::directory_entry& entry : fs::directory_iterator(content / "textures", error)) {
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
        bmp.merge(BmpSeeds(c));
        tga.merge(TgaSeeds(c));
    }
    // The generated JPEGs as they are: the fuzz target's size limit takes them.
    for (const fs::directory_entry& entry : fs::directory_iterator(content / "textures", error))
        if (entry.path().extension() == ".jpg") jpeg[entry.path().filename().string()] = ReadAll(entry.path());
    // Archives as the data program holds them: one entry, and a few in a folder.
    const Crop& first = crops.front();
    archive["one.arc"] = PackArchive({{first.name + ".bmp", bmp.begin()->second}});
    archive["several.arc"] = PackArchive({{"estrella2.3ds", model},
                                          {"textures/" + first.name + ".bmp", bmp.begin()->second},
                                          {"textures/" + first.name + ".tga", tga.begin()->second},
                                          {"textures/empty.bmp", {}}});

    const bool ok = WriteSeeds(corpus / "bmp", bmp) && WriteSeeds(corpus / "tga", tga) &&
                    WriteSeeds(corpus / "jpeg", jpeg) &&
                    WriteSeeds(corpus / "model3ds", {{"estrella2.3ds", model}}) &&
                    WriteSeeds(corpus / "archive", archive);
    if (ok) std::printf("make_seeds: %zu BMP, %zu TGA, %zu JPEG, 1 model and %zu archive seeds\n", bmp.size(),
                        tga.size(), jpeg.size(), archive.size());
    return ok ? 0 : 1;
}
