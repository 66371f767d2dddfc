#pragma once
// JPEG data decoded with libjpeg into RGB rows, top row of the picture first.
#include <cstddef>
#include <cstdint>

#include "gfx/image.h"

// Greyscale data comes back as RGB. CMYK data and pictures whose pixels would
// take more than `max_pixel_bytes` are refused with a trace line; data that
// libjpeg cannot decode ends the process with libjpeg's message. libjpeg's
// warnings go to standard error and decoding goes on.
constexpr uint64_t kMaxJpegPixelBytes = 256u << 20;
DecodeError DecodeJpegUpTo(const uint8_t* data, size_t size, Image* image, uint64_t max_pixel_bytes);
DecodeError DecodeJpeg(const uint8_t* data, size_t size, Image* image);
