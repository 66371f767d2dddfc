#pragma once
// The BMP reader: any Windows BMP file as 24-bit RGB rows, bottom row first,
// with no gap bytes between rows. The record and its pixels are malloc'd; the
// receiver frees pixels, then the record.
#include <cstdint>

struct BmpImage {
    int32_t width;
    int32_t height;
    uint8_t* pixels;
};

// Nothing on failure; a file that opens but cannot be used shows a message box.
BmpImage* ReadBmpImage(const char* path);
