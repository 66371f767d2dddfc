#pragma once
// Uncompressed true-colour TGA files, the only form the texture loader takes:
// no image-ID field, no colour map, zero origin, 24 or 32 bits per pixel.
#include <cstddef>
#include <cstdint>
#include <vector>

struct TgaImage {
    bool header_read = false;  // the fixed first 12 bytes matched and width/height were read
    int32_t width = 0;
    int32_t height = 0;
    int32_t bits = 0;
    std::vector<uint8_t> pixels;  // R, G, B (and A), rows in file order
};

// False for any other form or a file too short for its pixels.
bool DecodeTga(const uint8_t* data, size_t size, TgaImage* image);
