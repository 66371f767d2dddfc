/*
 * Builds BMP images in memory in whatever variant a BmpLayout describes. Pixels come in as one
 * 32-bit value each, a palette index or a packed colour, top row first; BmpPixelData encodes them,
 * and BmpBytes puts the headers, masks and palette in front. Both steps read the same layout, so a
 * caller has to pass the same one to each, or the header will describe data that isn't there.
 */
#include "content/image_files.h"

#include "platform/byte_order.h"

namespace {

constexpr uint32_t kRle8 = 1;
constexpr uint32_t kBitFields = 3;
constexpr uint8_t kMaxRun = 255;

// Runs of one index, then the end of the line.
void AppendRle8Row(std::vector<uint8_t>& data, const uint32_t* row, int width) {
    // The count must fit in one byte, so longer runs are split: 600 equal pixels become runs of
    // 255, 255 and 90.
    for (int x = 0; x < width;) {
        int run = 1;
        while (x + run < width && run < kMaxRun && row[x + run] == row[x]) ++run;
        data.push_back(static_cast<uint8_t>(run));
        data.push_back(static_cast<uint8_t>(row[x]));
        x += run;
    }
    data.insert(data.end(), {0, 0});
}

void AppendPackedRow(std::vector<uint8_t>& data, const BmpLayout& layout, const uint32_t* row, int width) {
    const size_t start = data.size();
    uint32_t bits = 0;
    int bit_count = 0;
    for (int x = 0; x < width; ++x) {
        if (layout.bits <= 8) {
            // The leftmost pixel ends up in the high bits: 4-bit indices 1 and 2 give 0x12. An
            // index must fit in layout.bits, or it spills into its neighbour.
            bits = bits << layout.bits | row[x];
            bit_count += layout.bits;
            if (bit_count == 8) {
                data.push_back(static_cast<uint8_t>(bits));
                bits = 0;
                bit_count = 0;
            }
        } else {
            // Low byte first, so a 24-bit 0xRRGGBB is stored as blue, green, red.
            for (int shift = 0; shift < layout.bits; shift += 8) data.push_back(static_cast<uint8_t>(row[x] >> shift));
        }
    }
    // A part-filled byte is moved up to the high bits: ten 1-bit pixels leave two bits, shifted by
    // 6. Then the row is padded to a multiple of four bytes, counted from its own start.
    if (bit_count) data.push_back(static_cast<uint8_t>(bits << (8 - bit_count)));
    while ((data.size() - start) % 4) data.push_back(layout.row_padding);
}

}  // namespace

std::vector<uint8_t> BmpPixelData(const BmpLayout& layout, int width, int height,
                                  const std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> data;
    for (int row = 0; row < height; ++row) {
        // BMP rows run bottom to top unless the header's height is negative, which BmpBytes writes
        // for top_down.
        const int y = layout.top_down ? row : height - 1 - row;
        const uint32_t* line = pixels.data() + static_cast<size_t>(y) * width;
        if (layout.compression == kRle8)
            AppendRle8Row(data, line, width);
        else
            AppendPackedRow(data, layout, line, width);
    }
    // The last end of line becomes the end of the bitmap.
    if (layout.compression == kRle8 && !data.empty()) data.back() = 1;
    return data;
}

std::vector<uint8_t> BmpBytes(const BmpLayout& layout, int width, int height,
                              const std::vector<uint8_t>& pixel_data) {
    const bool core = layout.header_size == 12;
    std::vector<uint8_t> info;
    AppendLe32(info, layout.header_size);
    if (core) {
        AppendLe16(info, static_cast<uint16_t>(width));
        AppendLe16(info, static_cast<uint16_t>(height));
        AppendLe16(info, 1);
        AppendLe16(info, static_cast<uint16_t>(layout.bits));
    } else {
        AppendLe32(info, static_cast<uint32_t>(width));
        AppendLe32(info, static_cast<uint32_t>(layout.top_down ? -height : height));
        AppendLe16(info, 1);
        AppendLe16(info, static_cast<uint16_t>(layout.bits));
        AppendLe32(info, layout.compression);
        AppendLe32(info, layout.states_data_size ? static_cast<uint32_t>(pixel_data.size()) : 0);
        AppendLe32(info, 2835);  // 72 dpi
        AppendLe32(info, 2835);
        AppendLe32(info, layout.colours_used);
        AppendLe32(info, 0);
        // The masks follow a 40-byte header and are part of the longer ones.
        if (layout.compression == kBitFields || layout.header_size > 40)
            for (uint32_t mask : layout.masks) AppendLe32(info, mask);
        if (layout.header_size > 40) info.resize(layout.header_size, 0);
    }
    // The palette is held as red, green, blue and written reversed, with a fourth zero byte except
    // after the 12-byte header. An incomplete last triple is dropped.
    for (size_t i = 0; i + 3 <= layout.palette.size(); i += 3) {
        info.insert(info.end(), {layout.palette[i + 2], layout.palette[i + 1], layout.palette[i]});
        if (!core) info.push_back(0);
    }

    std::vector<uint8_t> file;
    if (layout.file_header) {
        file = {'B', 'M'};
        AppendLe32(file, static_cast<uint32_t>(14 + info.size() + pixel_data.size()));
        AppendLe32(file, 0);
        // Offset of the pixel data: info already holds the masks and palette, so it must be
        // complete by now.
        AppendLe32(file, static_cast<uint32_t>(14 + info.size()));
    }
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), pixel_data.begin(), pixel_data.end());
    return file;
}

std::vector<uint8_t> BmpBytes(const RgbImage& image) {
    std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t* p = &image.rgb[i * 3];
        pixels[i] = static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    }
    const BmpLayout layout{};
    return BmpBytes(layout, image.width, image.height, BmpPixelData(layout, image.width, image.height, pixels));
}
