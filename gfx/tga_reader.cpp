/*
 * Checks a fixed 18-byte header, then copies the pixels behind it and reorders their colours.
 */
#include "gfx/tga_reader.h"

#include <cstring>
#include <utility>

namespace {
const uint8_t kAcceptedStart[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr size_t kHeaderSize = 18;
const DecodeError kRefused = {DecodeError::Then::kQuiet, "not an uncompressed true-colour TGA file"};
}  // namespace

DecodeError DecodeTga(const uint8_t* data, size_t size, Image* image) {
    if (size < kHeaderSize || std::memcmp(data, kAcceptedStart, sizeof kAcceptedStart) != 0) return kRefused;
    // Sizes are stored low byte first: bytes 64 and 1 give 1 * 256 + 64 = 320.
    image->width = data[13] * 256 + data[12];
    image->height = data[15] * 256 + data[14];
    const int bits = data[16];
    if (image->width <= 0 || image->height <= 0 || (bits != 24 && bits != 32)) return kRefused;
    const size_t pixel_size = static_cast<size_t>(bits / 8);
    const size_t bytes = static_cast<size_t>(image->width) * image->height * pixel_size;
    // The header check above keeps this subtraction from wrapping; bytes after the pixels are
    // ignored.
    if (size - kHeaderSize < bytes) return kRefused;
    image->channels = static_cast<int32_t>(pixel_size);
    image->pixels.assign(data + kHeaderSize, data + kHeaderSize + bytes);
    // The file stores blue first; alpha stays fourth.
    for (size_t i = 0; i < bytes; i += pixel_size) std::swap(image->pixels[i], image->pixels[i + 2]);
    return {};
}
