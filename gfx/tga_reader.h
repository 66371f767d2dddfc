#pragma once
// Uncompressed true-colour TGA files, the only form the texture loader takes:
// no image-ID field, no colour map, zero origin, 24 or 32 bits per pixel.
#include <cstddef>
#include <cstdint>

#include "gfx/image.h"

// RGB or RGBA rows in file order. Any other form, or a file too short for its
// pixels, is refused quietly; once the fixed first 12 bytes have matched, the
// header's width and height are in `image` whatever follows.
DecodeError DecodeTga(const uint8_t* data, size_t size, Image* image);
