#include "gfx/jpeg_reader.h"

#include <cstdio>

#include <jpeglib.h>

#include "diag/fatal.h"
#include "diag/trace.h"

namespace {
// A header may claim any size up to 65500 x 65500 whatever the file holds.
constexpr uint64_t kMaxPixelBytes = 256u << 20;
}  // namespace

std::unique_ptr<JpegImage> ReadJPEG(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) FatalError("cant open %s!", path);

    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);

    std::unique_ptr<JpegImage> image;
    const bool colour = info.num_components == 3 && info.jpeg_color_space == JCS_YCbCr;
    const bool grey = info.num_components == 1;
    if (!colour && !grey && info.jpeg_color_space != JCS_RGB) {
        Trace("RvTexture: %s has %d colour components, not RGB or greyscale\n", path, info.num_components);
    } else if (static_cast<uint64_t>(info.image_width) * info.image_height * 3 > kMaxPixelBytes) {
        Trace("RvTexture: %s is too large (%u x %u)\n", path, info.image_width, info.image_height);
    } else {
        jpeg_start_decompress(&info);
        image = std::make_unique<JpegImage>();
        image->width = static_cast<int32_t>(info.output_width);
        image->height = static_cast<int32_t>(info.output_height);
        image->row_bytes = image->width * 3;
        image->pixels.resize(static_cast<size_t>(image->row_bytes) * image->height);
        const int components = info.output_components;
        std::vector<uint8_t> grey_row(grey ? info.output_width : 0);
        while (info.output_scanline < info.output_height) {
            uint8_t* row = image->pixels.data() + static_cast<size_t>(info.output_scanline) * image->row_bytes;
            JSAMPROW target = components == 1 ? grey_row.data() : row;
            if (jpeg_read_scanlines(&info, &target, 1) != 1) break;
            if (components == 1)
                for (uint32_t x = 0; x < info.output_width; ++x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = grey_row[x];
        }
        jpeg_finish_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return image;
}
