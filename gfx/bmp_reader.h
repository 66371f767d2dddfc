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
// to the text the box would show.
BmpImage* DecodeBmpImage(const uint8_t* data, size_t size, const char** message);

void FreeBmpImage(BmpImage* image);
