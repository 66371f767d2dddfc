#include "content/image_files.h"

#include "platform/byte_order.h"

std::vector<uint8_t> BmpBytes(const RgbImage& image) {
    const uint32_t row_bytes = (static_cast<uint32_t>(image.width) * 3 + 3) & ~3u;
    const uint32_t pixel_bytes = row_bytes * static_cast<uint32_t>(image.height);
    std::vector<uint8_t> out;
    out.reserve(54 + pixel_bytes);
    out.push_back('B');
    out.push_back('M');
    AppendLe32(out, 54 + pixel_bytes);
    AppendLe32(out, 0);
    AppendLe32(out, 54);
    AppendLe32(out, 40);
    AppendLe32(out, static_cast<uint32_t>(image.width));
    AppendLe32(out, static_cast<uint32_t>(image.height));
    AppendLe16(out, 1);
    AppendLe16(out, 24);
    AppendLe32(out, 0);  // uncompressed
    AppendLe32(out, pixel_bytes);
    AppendLe32(out, 2835);  // 72 dpi
    AppendLe32(out, 2835);
    AppendLe32(out, 0);
    AppendLe32(out, 0);
    for (int y = image.height - 1; y >= 0; --y) {
        const uint8_t* row = image.rgb.data() + static_cast<size_t>(y) * image.width * 3;
        for (int x = 0; x < image.width; ++x) {
            out.push_back(row[x * 3 + 2]);
            out.push_back(row[x * 3 + 1]);
            out.push_back(row[x * 3]);
        }
        for (uint32_t pad = static_cast<uint32_t>(image.width) * 3; pad < row_bytes; ++pad) out.push_back(0);
    }
    return out;
}
