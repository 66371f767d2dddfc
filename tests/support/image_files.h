#pragma once
// Small picture files for tests, made from pixels given in memory.
#include <cstdint>
#include <filesystem>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Writes the bytes, making the folders on the way.
void WriteFile(const std::filesystem::path& path, const Bytes& bytes);

// The BMP writer's file of RGB rows given bottom row first, as the file
// holds them.
Bytes Bmp(int width, int height, const Bytes& rgb);

// An uncompressed TGA of R, G, B (and A for 32 bits) pixels, rows in file order.
Bytes Tga(int width, int height, int bits, const Bytes& pixels);

// A JPEG at quality 100 without chroma subsampling, rows top first: 3
// components for RGB, 1 for greyscale, 4 for CMYK.
Bytes Jpeg(int width, int height, int components, const Bytes& pixels);
