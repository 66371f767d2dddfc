#pragma once
// The BMP reader: any Windows BMP file, with or without the 14-byte file
// header, as 24-bit RGB rows, bottom row first, with no gap bytes between rows.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "gfx/image.h"

// On failure the reason is the text of the reader's box: "Unknown DIB file
// format.", "Out of memory." or "Image file conversion error.".
DecodeError DecodeBmp(const uint8_t* data, size_t size, Image* image);

// As DecodeBmp, refusing as out of memory a picture whose RGB pixels would take
// more than `max_pixel_bytes`: an RLE file of a few bytes may claim any size,
// so the file's length alone does not bound it.
constexpr uint64_t kMaxBmpPixelBytes = 256u << 20;
DecodeError DecodeBmpUpTo(const uint8_t* data, size_t size, Image* image, uint64_t max_pixel_bytes);

// Files past this size are refused as out of memory before they are read.
constexpr size_t kMaxBmpFileBytes = size_t{1} << 30;

// The file at `path`; nothing after a box when it cannot be opened or used.
std::optional<Image> ReadBmpImage(const char* path);
