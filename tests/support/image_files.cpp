/*
 * Turns pixels held in memory into picture files through the program's own encoders, and puts
 * bytes on disk.
 */
#include "support/image_files.h"

#include <fstream>

#include "content/image_files.h"

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    // A bare file name has no parent path, so there is no folder to make.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Bytes Bmp(int width, int height, const Bytes& rgb) {
    RgbImage image{width, height, {}};
    const size_t row = static_cast<size_t>(width) * 3;
    // Reverses the rows: at height 2, row 1 goes in before row 0.
    for (int y = height - 1; y >= 0; --y) image.rgb.insert(image.rgb.end(), rgb.begin() + y * row, rgb.begin() + (y + 1) * row);
    return BmpBytes(image);
}

Bytes Tga(int width, int height, int bits, const Bytes& pixels) { return TgaBytes(width, height, bits, pixels); }

Bytes Jpeg(int width, int height, int components, const Bytes& pixels) {
    return JpegBytes(width, height, components, pixels, 100);
}
