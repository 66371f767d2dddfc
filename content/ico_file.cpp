#include "content/image_files.h"

#include "platform/byte_order.h"

namespace {

constexpr size_t kDirectorySize = 6;
constexpr size_t kEntrySize = 16;

// The bitmap an icon holds: a headerless BMP of twice the height, the colour
// rows with their alpha, then the one-bit mask, all clear here, which 32-bit
// icons leave to the alpha.
std::vector<uint8_t> IconBitmap(const RgbaImage& image) {
    std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t* p = &image.rgba[i * 4];
        pixels[i] = static_cast<uint32_t>(p[3]) << 24 | p[0] << 16 | p[1] << 8 | p[2];
    }
    BmpLayout layout;
    layout.bits = 32;
    layout.file_header = false;
    std::vector<uint8_t> data = BmpPixelData(layout, image.width, image.height, pixels);
    const size_t mask_row = (static_cast<size_t>(image.width) + 31) / 32 * 4;
    data.resize(data.size() + mask_row * image.height, 0);
    return BmpBytes(layout, image.width, image.height * 2, data);
}

}  // namespace

std::vector<uint8_t> IcoBytes(const std::vector<RgbaImage>& images) {
    std::vector<uint8_t> out;
    AppendLe16(out, 0);
    AppendLe16(out, 1);  // an icon, not a cursor
    AppendLe16(out, static_cast<uint16_t>(images.size()));
    std::vector<std::vector<uint8_t>> bitmaps;
    size_t offset = kDirectorySize + kEntrySize * images.size();
    for (const RgbaImage& image : images) {
        bitmaps.push_back(IconBitmap(image));
        out.push_back(static_cast<uint8_t>(image.width));
        out.push_back(static_cast<uint8_t>(image.height));
        out.push_back(0);  // no palette
        out.push_back(0);
        AppendLe16(out, 1);  // planes
        AppendLe16(out, 32);
        AppendLe32(out, static_cast<uint32_t>(bitmaps.back().size()));
        AppendLe32(out, static_cast<uint32_t>(offset));
        offset += bitmaps.back().size();
    }
    for (const auto& bitmap : bitmaps) out.insert(out.end(), bitmap.begin(), bitmap.end());
    return out;
}
