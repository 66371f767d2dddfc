#pragma once
// Writers of the picture formats the show and the review need. Each takes
// 8-bit RGB rows, top row first, and writes the file in its format's own row
// order. All return false (and leave a message in `error`) when the file
// cannot be written.
#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // top row first
};

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // top row first, alpha not premultiplied
};

// How a BMP file is laid out. The defaults are the show's own form: the file
// header, the 40-byte info header, 24 bits, bottom row first.
struct BmpLayout {
    uint32_t header_size = 40;  // 12 (core), 40 (info), 108 (v4) or 124 (v5)
    int bits = 24;              // 1, 4, 8, 16, 24 or 32
    uint32_t compression = 0;   // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    uint32_t masks[3] = {};     // red, green, blue; written with bit fields
    bool top_down = false;      // a negative height: rows top first
    bool file_header = true;
    std::vector<uint8_t> palette;  // R, G, B an entry
    uint32_t colours_used = 0;     // as the header states it: 0 means 2^bits
    bool states_data_size = true;  // else 0, as many writers leave it for plain pixels
    uint8_t row_padding = 0;       // the bytes that fill a row to four
};

// The pixel data in the layout's form, from each pixel's stored value, rows
// top first: a palette index up to 8 bits, else the 16-, 24- or 32-bit word
// the file holds (24 bits: 0xRRGGBB). RLE8 is encoded in runs; for RLE4, give
// BmpBytes the stream itself.
std::vector<uint8_t> BmpPixelData(const BmpLayout& layout, int width, int height,
                                  const std::vector<uint32_t>& pixels);
// The whole file: headers and palette, then `pixel_data` as it is.
std::vector<uint8_t> BmpBytes(const BmpLayout& layout, int width, int height,
                              const std::vector<uint8_t>& pixel_data);
// The show's form of an RGB image.
std::vector<uint8_t> BmpBytes(const RgbImage& image);
bool WriteBmp(const std::string& path, const RgbImage& image, std::string& error);
// Baseline JPEG, no chroma subsampling, so hard silhouettes do not bleed.
bool WriteJpeg(const std::string& path, const RgbImage& image, int quality, std::string& error);
// The same JPEG of `components` bytes a pixel (3 RGB, 1 greyscale, 4 CMYK),
// rows top first.
std::vector<uint8_t> JpegBytes(int width, int height, int components, const std::vector<uint8_t>& pixels,
                               int quality);
// Uncompressed true-colour TGA of 24 or 32 bits from R, G, B (and A) pixels,
// rows in the order the file is to hold them.
std::vector<uint8_t> TgaBytes(int width, int height, int bits, const std::vector<uint8_t>& pixels);
bool WritePng(const std::string& path, const RgbImage& image, std::string& error);
bool WritePng(const std::string& path, const RgbaImage& image, std::string& error);
// A Windows icon holding each image as a 32-bit bitmap, up to 255 pixels a side.
std::vector<uint8_t> IcoBytes(const std::vector<RgbaImage>& images);
