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

// 24-bit BMP with the 40-byte info header, bottom row first.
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
