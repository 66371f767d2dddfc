/*
 * Builds bitmap files in memory, decodes them and compares the result with the picture they were
 * made from. One formula picks the colour of each pixel, and both the stored file values and the
 * expected RGB bytes come from it, so they can differ only through the encoding or the reader.
 * Run-length files are written out by hand, and damaged ones are made by cutting or patching good
 * files. Decode turns the outcome into either an image or a message; the last test goes through
 * real files and the error output instead.
 */
#include "gfx/bmp_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/image_files.h"
#include "harness/temp_dir.h"

namespace {

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct Format {
    const char* name;
    uint32_t header_size;  // 12, 40, 108 or 124
    // False for a bare bitmap, which starts at its info header. Its fields then lie 14 bytes
    // earlier than in a file with the file header.
    bool file_header;
    int bpp;
    uint32_t compression;  // 0 plain, 3 bit fields
};

// Colours every format stores exactly: 16-bit pixels keep only full or empty
// channels, palettes and 24/32-bit pixels keep anything.
std::vector<Rgb> PaletteFor(const Format& f) {
    std::vector<Rgb> colours;
    if (f.bpp == 16) {
        // The three low bits of i switch red, green and blue, which gives the eight colours that
        // survive 5 or 6 bits per channel unchanged.
        for (int i = 0; i < 8; ++i)
            colours.push_back({uint8_t(i & 1 ? 255 : 0), uint8_t(i & 2 ? 255 : 0), uint8_t(i & 4 ? 255 : 0)});
        return colours;
    }
    const int count = f.bpp <= 8 ? 1 << f.bpp : 64;
    // Red and blue wrap at 256, but green falls by one per entry, so no two colours of a palette
    // are equal and a wrong index shows. The three channels follow different formulas, so swapped
    // channels show too.
    for (int i = 0; i < count; ++i) colours.push_back({uint8_t(i * 37 + 5), uint8_t(255 - i), uint8_t(i * 91 + 17)});
    return colours;
}

// The x * y term makes the step from pixel to pixel differ between rows, so swapped or shifted
// rows are noticed. Pixel (2, 1) gives 14 + 3 + 2 = 19, which is entry 3 of 16 colours.
int IndexAt(int x, int y, int palette_size) { return (x * 7 + y * 3 + x * y) % palette_size; }

// The picture rows bottom first, as the reader must return them.
std::vector<uint8_t> Expected(const Format& f, int width, int height) {
    const std::vector<Rgb> palette = PaletteFor(f);
    std::vector<uint8_t> rgb;
    // Here y = 0 is the bottom row. StoredPixels uses the same y but counts it down, so both
    // describe one picture.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb c = palette[IndexAt(x, y, static_cast<int>(palette.size()))];
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
        }
    return rgb;
}

// The values the file stores for the picture's pixels, rows top first.
std::vector<uint32_t> StoredPixels(const Format& f, int width, int height) {
    const std::vector<Rgb> palette = PaletteFor(f);
    const bool fields = f.compression == 3;
    std::vector<uint32_t> pixels;
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const int index = IndexAt(x, y, static_cast<int>(palette.size()));
            const Rgb c = palette[index];
            if (f.bpp <= 8) {
                pixels.push_back(index);
            } else if (f.bpp == 16) {
                // With bit fields the layout is 5-6-5, otherwise 5-5-5. Full red is 31 in either,
                // stored as 0xF800 or 0x7C00.
                pixels.push_back(fields ? (c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3
                                        : (c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3);
            } else if (f.bpp == 24) {
                pixels.push_back(uint32_t(c.r) << 16 | c.g << 8 | c.b);
            } else {
                // Must agree with the masks set in BmpFile, which put red in the top byte. The
                // first palette colour (5, 255, 17) is stored as 0x05FF1100 with fields and as
                // 0x05FF11 without.
                pixels.push_back(fields ? uint32_t(c.r) << 24 | c.g << 16 | c.b << 8
                                        : uint32_t(c.r) << 16 | c.g << 8 | c.b);
            }
        }
    return pixels;
}

// Describes the format as a BmpLayout and has the content helpers write the bytes. The pixels are
// handed over top row first whichever way the file runs; top_down in the layout is what tells the
// two orders apart.
std::vector<uint8_t> BmpFile(const Format& f, int width, int height, bool top_down) {
    BmpLayout layout;
    layout.header_size = f.header_size;
    layout.bits = f.bpp;
    layout.compression = f.compression;
    layout.top_down = top_down;
    layout.file_header = f.file_header;
    // Red in the top byte, unlike the default layout, so that the masks matter.
    const uint32_t masks32[3] = {0xFF000000u, 0x00FF0000u, 0x0000FF00u};
    // These are the 5-6-5 masks that match the shifts by 11, 5 and 0 in StoredPixels.
    const uint32_t masks16[3] = {0xF800, 0x07E0, 0x001F};
    if (f.compression == 3)
        for (int i = 0; i < 3; ++i) layout.masks[i] = f.bpp == 32 ? masks32[i] : masks16[i];
    if (f.bpp <= 8)
        for (const Rgb& c : PaletteFor(f)) layout.palette.insert(layout.palette.end(), {c.r, c.g, c.b});
    layout.states_data_size = false;
    // Not zero, so that a reader that takes the padding for pixels shows it.
    layout.row_padding = 0xEE;
    return BmpBytes(layout, width, height, BmpPixelData(layout, width, height, StoredPixels(f, width, height)));
}

// Bit fields are paired with 16 and 32 bits alone, and the 12-byte core header with plain pixels
// alone. BmpFile supplies a palette at 8 bits and below, so a new row has to keep to such pairs.
const Format kFormats[] = {
    {"core 1-bit", 12, true, 1, 0},        {"core 4-bit", 12, true, 4, 0},
    {"core 8-bit", 12, true, 8, 0},        {"core 24-bit", 12, true, 24, 0},
    {"info 1-bit", 40, true, 1, 0},        {"info 4-bit", 40, true, 4, 0},
    {"info 8-bit", 40, true, 8, 0},        {"info 16-bit 555", 40, true, 16, 0},
    {"info 16-bit 565 fields", 40, true, 16, 3}, {"info 24-bit", 40, true, 24, 0},
    {"info 32-bit", 40, true, 32, 0},      {"info 32-bit fields", 40, true, 32, 3},
    {"v4 8-bit", 108, true, 8, 0},         {"v4 32-bit fields", 108, true, 32, 3},
    {"v5 24-bit", 124, true, 24, 0},       {"v5 16-bit fields", 124, true, 16, 3},
    {"bare info 8-bit", 40, false, 8, 0},  {"bare info 24-bit", 40, false, 24, 0},
    {"bare info 32-bit fields", 40, false, 32, 3}, {"bare core 4-bit", 12, false, 4, 0},
};

// Dereferences the optional without a check, so a caller must first have made sure that there is
// an image.
std::vector<uint8_t> Pixels(const std::optional<Image>& image) { return image->pixels; }

// The decoder's image, or none with the text of the reader's box.
struct Decoded {
    // Either the image is set and the message is empty, or the image is missing and the message
    // holds the error text.
    std::optional<Image> image;
    std::string message;
};

Decoded Decode(const std::vector<uint8_t>& file, uint64_t max_pixel_bytes = kMaxBmpPixelBytes) {
    Decoded decoded;
    Image image;
    const DecodeError error = DecodeBmpUpTo(file.data(), file.size(), &image, max_pixel_bytes);
    if (!error) {
        decoded.image = std::move(image);
        return decoded;
    }
    // Besides its text, each refusal must ask for the message box; this is checked here once for
    // all tests that use Decode.
    EXPECT_EQ(error.then, DecodeError::Then::kBox) << error.text;
    decoded.message = error.text;
    return decoded;
}

TEST(BmpReader, EveryDepthAndHeaderFormOnOddWidthsGivesBottomFirstRgb) {
    for (const Format& f : kFormats)
        for (int width : {1, 3, 5, 17})
            for (int height : {1, 2, 3})
                for (bool top_down : {false, true}) {
                    // A top-down file is marked by a negative height, and the 12-byte header
                    // stores its sizes as unsigned 16-bit numbers.
                    if (top_down && f.header_size == 12) continue;
                    SCOPED_TRACE(std::string(f.name) + " " + std::to_string(width) + "x" + std::to_string(height) +
                                 (top_down ? " top-down" : ""));
                    const std::vector<uint8_t> file = BmpFile(f, width, height, top_down);
                    const Decoded d = Decode(file);
                    ASSERT_TRUE(d.image) << d.message;
                    EXPECT_EQ(d.message, "");
                    EXPECT_EQ(d.image->width, width);
                    EXPECT_EQ(d.image->height, height);
                    EXPECT_EQ(Pixels(d.image), Expected(f, width, height));
                }
}

TEST(BmpReader, LastRowWithoutItsPaddingIsRead) {
    const Format f = {"info 24-bit", 40, true, 24, 0};
    std::vector<uint8_t> file = BmpFile(f, 3, 2, false);
    // Three pixels take 9 bytes of a 12-byte row, so the three bytes cut off are padding and no
    // pixel is lost.
    file.resize(file.size() - 3);
    const Decoded d = Decode(file);
    ASSERT_TRUE(d.image) << d.message;
    EXPECT_EQ(Pixels(d.image), Expected(f, 3, 2));
}

// A bare 40-byte header, a four-colour palette (black, white, red, blue) and
// RLE data.
std::vector<uint8_t> RleFile(int bpp, int width, int height, const std::vector<uint8_t>& data) {
    BmpLayout layout;
    layout.bits = bpp;
    // Compression 1 is RLE with 8 bits per pixel, 2 is RLE with 4 bits.
    layout.compression = bpp == 8 ? 1 : 2;
    layout.file_header = false;
    layout.palette = {0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255};
    // Without this count the format implies a full palette of 256 or 16 entries, and the reader
    // would take run data for colours.
    layout.colours_used = 4;
    return BmpBytes(layout, width, height, data);
}

struct RleCase {
    const char* name;
    int bpp, width, height;
    std::vector<uint8_t> data;
    const char* expected;  // palette indices, bottom row first
};

TEST(BmpReader, RunLengthEncodedPicturesDecode) {
    // A pair is a count and a value; a count of 0 starts an escape: 0 ends the line, 1 the bitmap,
    // 2 is a jump, and 3 or more is a run of literal pixels padded to an even number of bytes. In
    // the delta case one pixel of colour 2 is followed by a jump 2 right and 1 up, so colour 3
    // lands at x = 3 of the upper row and the skipped pixels stay 0.
    const RleCase cases[] = {
        {"RLE8 runs and end of line", 8, 4, 2, {2, 1, 2, 2, 0, 0, 4, 3, 0, 1}, "11223333"},
        {"RLE8 absolute run is word aligned", 8, 4, 1, {0, 3, 1, 2, 3, 0, 1, 0, 0, 1}, "1230"},
        {"RLE8 delta skips with colour 0", 8, 4, 2, {1, 2, 0, 2, 2, 1, 1, 3, 0, 1}, "20000003"},
        {"RLE8 run past the row is clipped", 8, 2, 1, {5, 1, 0, 1}, "11"},
        {"RLE4 alternating run", 4, 5, 1, {5, 0x12, 0, 1}, "12121"},
        {"RLE4 absolute run", 4, 3, 1, {0, 3, 0x31, 0x20, 0, 1}, "312"},
    };
    // Same order as the palette in RleFile, so a digit of the expected string indexes both.
    const Rgb colours[4] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}};
    for (const RleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = RleFile(c.bpp, c.width, c.height, c.data);
        const Decoded d = Decode(file);
        ASSERT_TRUE(d.image) << d.message;
        std::vector<uint8_t> expected;
        for (const char* p = c.expected; *p; ++p) {
            const Rgb e = colours[*p - '0'];
            expected.insert(expected.end(), {e.r, e.g, e.b});
        }
        EXPECT_EQ(Pixels(d.image), expected);
    }
}

struct DamagedCase {
    const char* name;
    std::vector<uint8_t> file;
    const char* message;
};

std::vector<uint8_t> Patched(std::vector<uint8_t> file, size_t offset, uint32_t value) {
    // Writes four bytes, lowest first, into a copy, so the good file can be reused. The offset
    // must leave room for all four. Two-byte fields are changed in pairs: 0x00070001 at offset 26
    // keeps the plane count at 1 and sets the depth to 7.
    for (int i = 0; i < 4; ++i) file[offset + i] = uint8_t(value >> (8 * i));
    return file;
}

TEST(BmpReader, DamagedFilesAreRefusedWithTheirMessage) {
    const std::vector<uint8_t> good = BmpFile({"info 8-bit", 40, true, 8, 0}, 5, 3, false);
    const std::vector<uint8_t> good24 = BmpFile({"info 24-bit", 40, true, 24, 0}, 5, 3, false);
    // A row is 15 bytes padded to 16, so losing 8 bytes goes beyond the padding and cuts into the
    // last row's pixels.
    const std::vector<uint8_t> truncated_pixels(good24.begin(), good24.end() - 8);
    // Leaves 100 of the 1024 bytes that a 256-colour palette takes.
    const std::vector<uint8_t> truncated_palette(good.begin(), good.begin() + 14 + 40 + 100);
    const char* unknown = "Unknown DIB file format.";
    // For sizes beyond the pixel limit: 40000 x 40000 x 3 is 4.8 billion bytes, which also does
    // not fit 32 bits.
    const char* memory = "Out of memory.";
    // For headers that pass while the data does not suffice. The 4000 x 4000 picture needs 48
    // million bytes, stays within the limit and fails for want of pixels.
    const char* conversion = "Image file conversion error.";
    // With a file header the patched offsets are 10 for the pixel offset, 14 header size, 18
    // width, 22 height, 26 planes and depth, 30 compression. In bare files they are 14 lower, so
    // the height of the last case is at 8, and 0xFFFFFFFE there means -2.
    const DamagedCase cases[] = {
        {"empty", {}, unknown},
        {"file header only", {good.begin(), good.begin() + 14}, unknown},
        {"header size unknown", Patched(good, 14, 64), unknown},
        {"header size past the end", Patched(good24, 14, 124), unknown},
        {"header size huge", Patched(good, 14, 0xFFFFFFF0u), unknown},
        {"zero width", Patched(good, 18, 0), unknown},
        {"negative width", Patched(good, 18, 0xFFFFFFFBu), unknown},
        {"zero height", Patched(good, 22, 0), unknown},
        {"most negative height", Patched(good, 22, 0x80000000u), unknown},
        {"depth 7", Patched(good, 26, 0x00070001u), unknown},
        {"compression 4 (JPEG)", Patched(good, 30, 4), unknown},
        {"RLE8 on a 24-bit file", Patched(good24, 30, 1), unknown},
        {"huge dimensions", Patched(Patched(good24, 18, 40000), 22, 40000), memory},
        {"huge width on one row", Patched(Patched(good24, 18, 0x7FFFFFFF), 22, 1), memory},
        {"pixels cut short", truncated_pixels, conversion},
        {"large picture in a few bytes", Patched(Patched(good24, 18, 4000), 22, 4000), conversion},
        {"palette cut short", truncated_palette, conversion},
        {"pixel offset past the end", Patched(good, 10, 0xFFFFFF00u), conversion},
        {"colours used huge on 24 bits, no file header",
         Patched({good24.begin() + 14, good24.end()}, 32, 0x40000000u), conversion},
        {"RLE8 without end of bitmap", RleFile(8, 4, 2, {2, 1, 0, 0}), conversion},
        {"RLE8 absolute run past the data", RleFile(8, 4, 2, {0, 200, 1, 2}), conversion},
        {"RLE8 delta past the data", RleFile(8, 4, 2, {0, 2, 1}), conversion},
        {"RLE4 absolute run past the data", RleFile(4, 4, 2, {0, 9, 0x12}), conversion},
        {"RLE8 top-down", Patched(RleFile(8, 4, 2, {0, 1}), 8, 0xFFFFFFFEu), unknown},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = Decode(c.file);
        EXPECT_FALSE(d.image);
        ASSERT_NE(d.message, "");
        EXPECT_EQ(d.message, c.message);
    }
}

TEST(BmpReader, CallerLimitsThePictureSize) {
    const std::vector<uint8_t> file = BmpFile({"info 24-bit", 40, true, 24, 0}, 5, 3, false);
    // The limit counts decoded bytes without row padding, 5 x 3 pixels of 3 bytes = 45, and is
    // inclusive: 44 is refused and 45 accepted.
    const Decoded refused = Decode(file, 5 * 3 * 3 - 1);
    EXPECT_FALSE(refused.image);
    EXPECT_EQ(refused.message, "Out of memory.");
    const Decoded d = Decode(file, 5 * 3 * 3);
    ASSERT_TRUE(d.image) << d.message;
}

TEST(BmpReader, EveryTruncationIsReadWhollyOrRefused) {
    const Format forms[] = {{"v5 16-bit fields", 124, true, 16, 3}, {"core 4-bit", 12, true, 4, 0}};
    for (const Format& f : forms) {
        const std::vector<uint8_t> file = BmpFile(f, 17, 3, false);
        for (size_t length = 0; length < file.size(); ++length) {
            SCOPED_TRACE(std::string(f.name) + " cut to " + std::to_string(length));
            const std::vector<uint8_t> cut(file.begin(), file.begin() + length);
            const Decoded d = Decode(cut);
            // A cut inside the last row's padding may still give the whole picture: 17 pixels of
            // 16 bits fill 34 of 36 bytes. What must not happen is an image with wrong pixels or a
            // refusal without a message.
            if (d.image) {
                EXPECT_EQ(Pixels(d.image), Expected(f, 17, 3));
            } else {
                EXPECT_NE(d.message, "");
            }
        }
    }
    const std::vector<uint8_t> rle = RleFile(8, 4, 2, {2, 1, 2, 2, 0, 0, 4, 3, 0, 1});
    for (size_t length = 0; length < rle.size(); ++length) {
        const std::vector<uint8_t> cut(rle.begin(), rle.begin() + length);
        // Run-length data has no harmless tail: even the shortest cut removes half of the
        // end-of-bitmap mark, so each prefix has to be refused.
        EXPECT_FALSE(Decode(cut).image) << length;
    }
}

// The boxes go to standard error here: the test runs with no display.
TEST(BmpReader, ReadingFromDiskShowsTheBoxOnFailure) {
    TempDir dir;
    const Format f = {"info 24-bit", 40, true, 24, 0};
    const std::vector<uint8_t> file = BmpFile(f, 3, 2, false);
    const std::string good = (dir / "good.bmp").string();
    const std::string bad = (dir / "bad.bmp").string();
    std::ofstream(good, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    // These are exactly 14 bytes, the length of the file header, so the signature is right but no
    // info header follows.
    std::ofstream(bad, std::ios::binary) << "BMnot a bitmap";

    const std::optional<Image> image = ReadBmpImage(good.c_str());
    ASSERT_TRUE(image);
    EXPECT_EQ(Pixels(image), Expected(f, 3, 2));

    // Capture starts after the good file has been read and spans both failures, so the two
    // messages are looked for in one text.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadBmpImage(bad.c_str()));
    EXPECT_FALSE(ReadBmpImage((dir / "missing.bmp").string().c_str()));
    const std::string boxes = testing::internal::GetCapturedStderr();
    EXPECT_NE(boxes.find("Error: Unknown DIB file format."), std::string::npos) << boxes;
    EXPECT_NE(boxes.find("Error: Failed to open DIB file " + (dir / "missing.bmp").string() + ".\n"),
              std::string::npos)
        << boxes;
}

}  // namespace
