#pragma once
// JPEG files decoded with libjpeg into RGB rows, top row of the picture first.
#include <cstdint>
#include <memory>
#include <vector>

struct JpegImage {
    int32_t row_bytes = 0;  // width x 3
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

// Ends the process through FatalError when the file cannot be opened, and
// through libjpeg's standard error manager on corrupt data. Greyscale files
// come back as RGB; CMYK and oversized files are traced and give nothing.
std::unique_ptr<JpegImage> ReadJPEG(const char* path);
