#pragma once
// PNG files of captured frames.
#include <cstdint>
#include <cstdio>
#include <string>

// Writes `rgb` (rows top first, 3 bytes a pixel, no padding) as an 8-bit RGB
// PNG to an open file. False with `error` set when libpng fails.
bool WritePng(std::FILE* file, int width, int height, const uint8_t* rgb, std::string* error);
