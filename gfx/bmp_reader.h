#pragma once
// The BMP reader: any Windows BMP file as 24-bit RGB rows, bottom row first,
// with no gap bytes between rows. The record and its pixels are malloc'd; the
// receiver frees pixels, then the record.
#include <cstddef>
#include <cstdint>

struct BmpImage {
    int32_t width;
    int32_t height;
    uint8_t* pixels;
};

// Nothing on failure; a file that opens but cannot be used shows a message box.
BmpImage* ReadBmpImage(const char* path);

// The reader's work on a file already in memory, with or without the 14-byte
// file header. Shows no box: on failure it returns nothing and sets *message
// to the text the box would show. A picture whose RGB pixels would take more
// than max_pixel_bytes is refused as out of memory: an RLE file of a few bytes
// may claim any size, so the file's length alone does not bound it.
constexpr uint64_t kMaxBmpPixelBytes = 256u << 20;
BmpImage* DecodeBmpImage(const uint8_t* data, size_t size, const char** message,
                         uint64_t max_pixel_bytes = kMaxBmpPixelBytes);

void FreeBmpImage(BmpImage* image);
