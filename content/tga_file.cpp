/*
 * Writes an uncompressed true-colour TGA, an 18-byte header and then the pixels, with red and blue
 * swapped because the format stores blue first.
 */
#include "content/image_files.h"
#include "platform/byte_order.h"

std::vector<uint8_t> TgaBytes(int width, int height, int bits, const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    AppendLe16(file, static_cast<uint16_t>(width));
    AppendLe16(file, static_cast<uint16_t>(height));
    file.push_back(static_cast<uint8_t>(bits));
    file.push_back(bits == 32 ? 8 : 0);  // alpha bits in the descriptor
    const size_t n = static_cast<size_t>(bits / 8);
    // Expects 3 or 4 bytes a pixel; an incomplete pixel at the end is dropped.
    for (size_t i = 0; i + n <= pixels.size(); i += n) {
        file.insert(file.end(), {pixels[i + 2], pixels[i + 1], pixels[i]});
        if (n == 4) file.push_back(pixels[i + 3]);
    }
    return file;
}
