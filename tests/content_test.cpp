// Checks of the generated files as written on disk: formats, sizes, tiling,
// masks against their pictures, the font atlas's cells and the star model.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

#include <gtest/gtest.h>

#include "harness/temp_dir.h"
#include "platform/byte_order.h"

namespace fs = std::filesystem;

namespace {

// Set at build time to the folder of generated files. The tests here only read from it; the repeat
// run at the end writes to a temporary folder instead.
const fs::path kDir = TARNWICK_CONTENT_DIR;

// A file that cannot be opened gives an empty vector and no error, so callers check the size
// before they index.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // top row first
    // Points at three bytes in red, green, blue order. There is no range check, so x and y must
    // lie inside the picture.
    const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    // Takes the strongest of the three channels, so a pixel of pure blue counts as lit just as a
    // white one does.
    int Max(int x, int y) const { return *std::max_element(At(x, y), At(x, y) + 3); }
};

// Only what the generators promise: 24-bit, uncompressed, bottom row first.
bool ReadBmp(const fs::path& path, Picture& p) {
    std::vector<uint8_t> b = ReadBytes(path);
    // The size test comes first because the loads after it read up to byte 33. 54 bytes are the
    // 14-byte file header and the 40-byte info header.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || LoadLe32(&b[14]) != 40 || LoadLe16(&b[28]) != 24 ||
        LoadLe32(&b[30]) != 0)
        return false;
    p.width = static_cast<int>(LoadLe32(&b[18]));
    // Read as signed, since a negative height marks a BMP stored top row first, which is refused
    // below.
    p.height = static_cast<int32_t>(LoadLe32(&b[22]));
    // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16, while
    // a width of 256 needs 768 and gets no padding.
    size_t row = (static_cast<size_t>(p.width) * 3 + 3) & ~size_t{3};
    size_t offset = LoadLe32(&b[10]);
    // The sign is tested before the product, where a negative height would turn into a huge
    // unsigned number.
    if (p.height <= 0 || b.size() < offset + row * p.height) return false;
    p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // Turns the picture over: y = 0 reads the last row in the file, which is the top one.
            const uint8_t* s = &b[offset + (p.height - 1 - y) * row + x * 3];
            uint8_t* d = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
            // The file stores blue, green, red; the swap makes BMP and JPEG pixels comparable.
            d[0] = s[2], d[1] = s[1], d[2] = s[0];
        }
    return true;
}

bool ReadJpeg(const fs::path& path, Picture& p, bool& progressive) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    // The standard libjpeg handler ends the process on a fatal decoding error, so such a file
    // stops the whole test run.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    progressive = cinfo.progressive_mode;
    // The output size and component count read below are only set once decompression has started.
    jpeg_start_decompress(&cinfo);
    p.width = static_cast<int>(cinfo.output_width);
    p.height = static_cast<int>(cinfo.output_height);
    bool ok = cinfo.output_components == 3;
    p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
    while (ok && cinfo.output_scanline < cinfo.output_height) {
        // Rows are decoded straight into the picture. jpeg_read_scanlines advances
        // output_scanline, so the target must be worked out again on each pass.
        JSAMPROW row = &p.rgb[static_cast<size_t>(cinfo.output_scanline) * p.width * 3];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return ok;
}

// Picks the reader by a lower-case .jpg ending and takes anything else as BMP. A failure is
// recorded but does not stop the caller, which still gets a Picture back. For a BMP the
// progressive flag stays false, so that check passes.
Picture Load(const std::string& name) {
    Picture p;
    bool progressive = false;
    bool jpeg = name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0;
    bool ok = jpeg ? ReadJpeg(kDir / name, p, progressive) : ReadBmp(kDir / name, p);
    EXPECT_TRUE(ok) << name;
    EXPECT_FALSE(progressive) << name << " must be baseline";
    return p;
}

// v & (v - 1) clears the lowest set bit: 256 & 255 is 0, but 384 & 383 leaves 256. The lower bound
// keeps out zero and negative numbers, as well as 1 and 2.
bool PowerOfTwo(int v) { return v >= 4 && (v & (v - 1)) == 0; }

// Mean absolute change of the red channel between two columns or two rows.
double LineDifference(const Picture& p, bool columns, int a, int b) {
    double sum = 0;
    // A column has as many pixels as the picture is high, a row as many as it is wide.
    int n = columns ? p.height : p.width;
    for (int i = 0; i < n; ++i) {
        const uint8_t* pa = columns ? p.At(a, i) : p.At(i, a);
        const uint8_t* pb = columns ? p.At(b, i) : p.At(i, b);
        sum += std::abs(pa[0] - pb[0]);
    }
    return sum / n;
}

}  // namespace

// One size is checked against both sides, so these pictures must be square. Load adds its own
// checks that the file reads and that a JPEG is not progressive.
TEST(Content, EveryFileHasItsFormatAndAPowerOfTwoSize) {
    const struct {
        const char* name;
        int size;
    } cases[] = {
        {"textures/tex1.bmp", 256},    {"textures/grid.bmp", 256},        {"textures/tex4.bmp", 256},
        {"textures/tex9.bmp", 256},    {"textures/tex5.bmp", 256},        {"textures/tex12.bmp", 256},
        {"textures/bio06.bmp", 256},   {"textures/white.bmp", 16},        {"textures/black.bmp", 16},
        {"textures/fonts.bmp", 512},   {"textures/code.bmp", 256},        {"textures/codemask.bmp", 256},
        {"textures/music.bmp", 256},   {"textures/musicmask.bmp", 256},   {"textures/gfx.bmp", 256},
        {"textures/gfxmask.bmp", 256}, {"textures/tarnwick.jpg", 512},    {"textures/tarnwickmask.jpg", 512},
        {"textures/ready.jpg", 512},   {"textures/779.jpg", 256},         {"textures/779mask.jpg", 256},
        {"textures/kvlogo.jpg", 256},  {"textures/kvlogo5mask.jpg", 256}, {"tex9.jpg", 256},
    };
    for (const auto& c : cases) {
        Picture p = Load(c.name);
        EXPECT_EQ(p.width, c.size) << c.name;
        EXPECT_EQ(p.height, c.size) << c.name;
        EXPECT_TRUE(PowerOfTwo(p.width) && PowerOfTwo(p.height)) << c.name;
    }
    // The plain textures must be exact in each byte; a value of 254 in the white one already
    // fails.
    Picture white = Load("textures/white.bmp"), black = Load("textures/black.bmp");
    EXPECT_TRUE(std::all_of(white.rgb.begin(), white.rgb.end(), [](uint8_t v) { return v == 255; }));
    EXPECT_TRUE(std::all_of(black.rgb.begin(), black.rgb.end(), [](uint8_t v) { return v == 0; }));
}

// The seam check compares the step from the last line back to the first with the average step
// between neighbours inside the picture, once for columns and once for rows.
TEST(Content, RepeatedTexturesTileWithoutSeamsAndShowContrastInRed) {
    for (const char* name : {"textures/tex1.bmp", "textures/grid.bmp", "textures/tex4.bmp", "textures/tex9.bmp",
                             "textures/tex5.bmp", "textures/tex12.bmp", "textures/bio06.bmp", "tex9.jpg"}) {
        Picture p = Load(name);
        for (bool columns : {true, false}) {
            int n = columns ? p.width : p.height;
            double inside = 0;
            for (int i = 0; i + 1 < n; ++i) inside += LineDifference(p, columns, i, i + 1);
            // n lines have n - 1 neighbouring pairs. With an average step of 5 the wrap may differ
            // by up to 12; the added 2 leaves room for very smooth pictures, whose average is near
            // zero.
            inside /= n - 1;
            // across the wrap, neighbouring texels differ no more than anywhere else
            EXPECT_LE(LineDifference(p, columns, n - 1, 0), 2.0 * inside + 2.0) << name << (columns ? " x" : " y");
        }
        // Only every third byte is read, so green and blue do not count. The result is a standard
        // deviation: a picture half 100 and half 160 in red gives exactly 30 and fails.
        double mean = 0, var = 0;
        for (size_t i = 0; i < p.rgb.size(); i += 3) mean += p.rgb[i];
        mean /= p.rgb.size() / 3.0;
        for (size_t i = 0; i < p.rgb.size(); i += 3) var += (p.rgb[i] - mean) * (p.rgb[i] - mean);
        EXPECT_GT(std::sqrt(var / (p.rgb.size() / 3.0)), 30.0) << name << " has too little contrast in red";
    }
}

TEST(Content, EveryMaskIsBlackWherePictureShowsAndWhiteAwayFromIt) {
    const std::pair<const char*, const char*> pairs[] = {
        {"textures/tarnwick.jpg", "textures/tarnwickmask.jpg"}, {"textures/779.jpg", "textures/779mask.jpg"},
        {"textures/kvlogo.jpg", "textures/kvlogo5mask.jpg"},    {"textures/code.bmp", "textures/codemask.bmp"},
        {"textures/music.bmp", "textures/musicmask.bmp"},       {"textures/gfx.bmp", "textures/gfxmask.bmp"},
    };
    // A picture pixel above 40 needs a mask value of at most 64. A mask pixel below 128 needs some
    // picture pixel above 8 in the 9 by 9 square around it, which allows a soft or slightly wider
    // mask edge.
    constexpr int kLit = 40, kReach = 4;
    for (const auto& [picture_name, mask_name] : pairs) {
        Picture picture = Load(picture_name), mask = Load(mask_name);
        // Both sizes must match before the loops, which run over the mask and use the same x and y
        // in the picture.
        ASSERT_EQ(picture.width, mask.width);
        ASSERT_EQ(picture.height, mask.height);
        int lit_but_open = 0, dark_far_from_picture = 0, open = 0;
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x) {
                int m = mask.Max(x, y);
                if (m > 200) ++open;
                if (picture.Max(x, y) > kLit && m > 64) ++lit_but_open;
                if (m < 128) {
                    bool near = false;
                    for (int dy = -kReach; dy <= kReach && !near; ++dy)
                        for (int dx = -kReach; dx <= kReach && !near; ++dx) {
                            int px = x + dx, py = y + dy;
                            // The bounds are tested before Max is called, so a square reaching
                            // over the edge, such as px = -4 at x = 0, reads nothing outside the
                            // picture.
                            near = px >= 0 && py >= 0 && px < picture.width && py < picture.height &&
                                   picture.Max(px, py) > 8;
                        }
                    if (!near) ++dark_far_from_picture;
                }
            }
        EXPECT_EQ(lit_but_open, 0) << mask_name;
        EXPECT_EQ(dark_far_from_picture, 0) << mask_name;
        // More than a tenth of the mask must be open, 6553 pixels for a side of 256. This catches
        // a mask that is dark nearly everywhere under a picture that fills its frame.
        EXPECT_GT(open, mask.width * mask.height / 10) << mask_name;
    }
}

TEST(Content, TitleLogoFillsTheBandTheLetterboxLeavesOpen) {
    Picture p = Load("textures/tarnwick.jpg");
    // The box starts inside out, so the first lit pixel sets all four sides. If nothing is lit,
    // right - left stays negative and the width check fails.
    int top = p.height, bottom = -1, left = p.width, right = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.Max(x, y) > 24) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
    // For a side of 512 the integer limits are rows 112 to 399 and a width difference of at least
    // 409.
    EXPECT_GE(top, p.height * 22 / 100);
    EXPECT_LE(bottom, p.height * 78 / 100);
    EXPECT_GE(right - left, p.width * 80 / 100);
}

TEST(Content, FontAtlasHasEveryPrintableGlyphInsideTheMiddleHalfOfItsCell) {
    Picture p = Load("textures/fonts.bmp");
    ASSERT_EQ(p.width, 512);
    const int cell = p.width / 16;
    for (int code = 0; code < 256; ++code) {
        // Codes run left to right, then down: 65 is column 1 of row 4, so its cell starts at x =
        // 32, y = 128.
        int cx = (code % 16) * cell, cy = (code / 16) * cell;
        int ink = 0, outside = 0, coloured = 0;
        for (int y = cy; y < cy + cell; ++y)
            for (int x = cx; x < cx + cell; ++x) {
                const uint8_t* px = p.At(x, y);
                if (px[0] > 128) ++ink;
                // Any value above zero counts here, so even a faint edge pixel fails. In a cell of
                // 32 the glyph may use columns 8 to 23; its rows are not limited.
                if (px[0] > 0 && (x - cx < cell / 4 || x - cx >= cell * 3 / 4)) ++outside;
                if (px[0] != px[1] || px[1] != px[2]) ++coloured;
            }
        EXPECT_EQ(outside, 0) << "code " << code;
        EXPECT_EQ(coloured, 0) << "code " << code;
        // Codes 33 to 126 must show ink. The space, the control codes and everything from 127 up
        // must have none.
        if (code > 32 && code < 127)
            EXPECT_GT(ink, 0) << "code " << code;
        else
            EXPECT_EQ(ink, 0) << "code " << code;
    }
}

namespace {

// Filled by Walk over the whole chunk tree. The unmapped count goes up for each mesh and down for
// each mapping chunk, so it ends at zero when they balance.
struct ModelSummary {
    std::vector<std::string> materials, maps, meshes, groups;
    float radius = 0;
    int unmapped_meshes = 0;
};

// A reader of just the chunks the generator writes, for checking its output.
void Walk(const std::vector<uint8_t>& b, size_t pos, size_t end, ModelSummary& s) {
    while (pos + 6 <= end) {
        uint16_t id = LoadLe16(&b[pos]);
        // The length in the header counts from the start of the chunk and includes the six header
        // bytes. Chunks with an id not listed below are stepped over by it.
        size_t next = pos + LoadLe32(&b[pos + 2]);
        size_t body = pos + 6;
        auto text = [&](size_t at) { return std::string(reinterpret_cast<const char*>(&b[at])); };
        switch (id) {
        case 0x4D4D: case 0x3D3D: case 0xAFFF: case 0xA200: case 0x4100:
            Walk(b, body, next, s);
            break;
        case 0xA000: s.materials.push_back(text(body)); break;
        case 0xA300: s.maps.push_back(text(body)); break;
        case 0x4000:
            s.meshes.push_back(text(body));
            ++s.unmapped_meshes;
            // The sub-chunks start after the mesh name and its closing zero, so a three-letter
            // name moves the start by four bytes.
            Walk(b, body + s.meshes.back().size() + 1, next, s);
            break;
        case 0x4140: --s.unmapped_meshes; break;
        case 0x4110:
            for (uint32_t i = 0; i < LoadLe16(&b[body]); ++i) {
                float v[3];
                // Copied rather than cast, because the floats can start at an address not aligned
                // for them.
                std::memcpy(v, &b[body + 2 + i * 12], 12);
                s.radius = std::max(s.radius, std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
            }
            break;
        // The list is a two-byte count and eight bytes per entry, with sub-chunks behind it: after
        // 10 entries they start at body + 82.
        case 0x4120: Walk(b, body + 2 + LoadLe16(&b[body]) * 8, next, s); break;
        case 0x4130: s.groups.push_back(text(body)); break;
        }
        // A length of zero would leave pos where it is and loop forever. These assertions return
        // from the current call only, and they need a void function.
        ASSERT_GT(next, pos);
        ASSERT_LE(next, end);
        pos = next;
    }
}

}  // namespace

TEST(Content, StarModelHasTwelveSwingingSpikesAMappedCoreAndColouredMaterials) {
    std::vector<uint8_t> b = ReadBytes(kDir / "estrella2.3ds");
    ASSERT_GE(b.size(), 6u);
    // The outermost chunk must span the file exactly, with no bytes cut off or left over.
    ASSERT_EQ(LoadLe32(&b[2]), b.size());
    ModelSummary s;
    Walk(b, 0, b.size(), s);
    EXPECT_GE(s.meshes.size(), 12u);
    EXPECT_EQ(s.unmapped_meshes, 0);
    // Exactly one map in the whole model, compared with its capital letter, although the file on
    // disk is tex9.jpg.
    EXPECT_EQ(s.maps, std::vector<std::string>{"Tex9.jpg"});
    EXPECT_GE(s.materials.size(), 2u);
    EXPECT_EQ(s.groups.size(), s.meshes.size());
    for (const std::string& g : s.groups)
        EXPECT_NE(std::find(s.materials.begin(), s.materials.end(), g), s.materials.end()) << g;
    EXPECT_NEAR(s.radius, 0.32f, 0.02f);
}

TEST(Content, GeneratorGivesTheSameBytesEveryRun) {
    TempDir dir;
    // The quotes keep paths with spaces as single arguments in the shell.
    std::string command = std::string("'") + MAKE_CONTENT + "' '" + dir.path().string() + "' '" + TARNWICK_BOLD_FONT +
                          "' '" + TARNWICK_MONO_FONT + "' '" + (dir / "sheet.png").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
        // The sheet is compared after the loop because the stored copy has another name.
        if (e.is_directory() || e.path().filename() == "sheet.png") continue;
        fs::path rel = fs::relative(e.path(), dir.path());
        EXPECT_EQ(ReadBytes(e.path()), ReadBytes(kDir / rel)) << rel;
        ++compared;
    }
    // The 24 pictures and the star model. The count also fails if the generator writes too few
    // files, which the loop alone would not notice.
    EXPECT_EQ(compared, 25);
    EXPECT_EQ(ReadBytes(dir / "sheet.png"), ReadBytes(kDir / "contact_sheet.png"));
}
