// The programs' icon: the Windows icon file as the format lays it out, and the
// design's clear corners and star.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "content/icon.h"
#include "content/image_files.h"
#include "platform/byte_order.h"

namespace {

RgbaImage Numbered(int width, int height) {
    RgbaImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i)
        image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i + 1),
                                             static_cast<uint8_t>(i + 2), static_cast<uint8_t>(255 - i)});
    return image;
}

// A directory of entries each pointing at the next bitmap, each bitmap a
// 40-byte header of twice the height, the colour rows bottom first as BGRA,
// then a one-bit mask whose rows fill to four bytes.
TEST(IconFile, LaysOutEachImageAsTheFormatDoes) {
    const std::vector<RgbaImage> images = {Numbered(1, 1), Numbered(3, 2), Numbered(33, 1)};
    const std::vector<uint8_t> ico = IcoBytes(images);
    ASSERT_GE(ico.size(), 6u);
    EXPECT_EQ(LoadLe16(&ico[0]), 0);
    EXPECT_EQ(LoadLe16(&ico[2]), 1);
    ASSERT_EQ(LoadLe16(&ico[4]), images.size());
    size_t next = 6 + 16 * images.size();
    for (size_t n = 0; n < images.size(); ++n) {
        SCOPED_TRACE(n);
        const RgbaImage& image = images[n];
        const uint8_t* entry = &ico[6 + 16 * n];
        EXPECT_EQ(entry[0], image.width);
        EXPECT_EQ(entry[1], image.height);
        EXPECT_EQ(LoadLe16(entry + 4), 1);
        EXPECT_EQ(LoadLe16(entry + 6), 32);
        const uint32_t size = LoadLe32(entry + 8), offset = LoadLe32(entry + 12);
        const size_t mask_row = (image.width + 31) / 32 * 4;
        ASSERT_EQ(offset, next);
        ASSERT_EQ(size, 40 + image.width * image.height * 4 + mask_row * image.height);
        ASSERT_LE(offset + size, ico.size());
        next = offset + size;

        const uint8_t* dib = &ico[offset];
        EXPECT_EQ(LoadLe32(dib), 40u);
        EXPECT_EQ(static_cast<int32_t>(LoadLe32(dib + 4)), image.width);
        EXPECT_EQ(static_cast<int32_t>(LoadLe32(dib + 8)), image.height * 2);
        EXPECT_EQ(LoadLe16(dib + 14), 32);
        EXPECT_EQ(LoadLe32(dib + 16), 0u);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const uint8_t* stored = dib + 40 + ((image.height - 1 - y) * image.width + x) * 4;
                const uint8_t* given = &image.rgba[(y * image.width + x) * 4];
                EXPECT_EQ(std::vector<uint8_t>(stored, stored + 4),
                          std::vector<uint8_t>({given[2], given[1], given[0], given[3]}))
                    << "pixel " << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(next, ico.size());
}

// At each size Windows asks for: clear corners, an opaque middle, the star's
// top point lit and the notch beside it dark.
TEST(IconPicture, HasClearCornersAndAStarPointingUp) {
    for (int size : {16, 32, 48, 256}) {
        SCOPED_TRACE(size);
        const RgbaImage icon = IconPicture(size);
        ASSERT_EQ(icon.rgba.size(), static_cast<size_t>(size) * size * 4);
        auto at = [&](double fx, double fy) {
            const int x = static_cast<int>(fx * (size - 1) + 0.5), y = static_cast<int>(fy * (size - 1) + 0.5);
            return &icon.rgba[(static_cast<size_t>(y) * size + x) * 4];
        };
        for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}}) EXPECT_EQ(at(x, y)[3], 0);
        EXPECT_EQ(at(0.5, 0.5)[3], 255);
        const uint8_t* point = at(0.5, 0.2);
        const uint8_t* notch = at(0.5 + 0.3 * std::sin(0.6283), 0.5 - 0.3 * std::cos(0.6283));
        EXPECT_GT(point[0] + point[1], 2 * (notch[0] + notch[1])) << "the star's top point is not lit";
    }
}

}  // namespace
