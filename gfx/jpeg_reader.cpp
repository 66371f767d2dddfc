#include "gfx/jpeg_reader.h"

#include <csetjmp>
#include <cstdio>
#include <string>

#include <jpeglib.h>

namespace {

// libjpeg's standard error manager, except that a fatal error comes back here
// instead of ending the process, so that its message takes the loaders' way out.
struct ErrorManager {
    jpeg_error_mgr standard;
    std::jmp_buf back;
};

void ReturnToDecoder(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->back, 1);
}

std::string Message(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    return text;
}

// Only plain data between the setjmp and a longjmp: nothing there needs a destructor.
void Decode(jpeg_decompress_struct* info, uint64_t max_pixel_bytes, Image* image, DecodeError* refusal) {
    jpeg_read_header(info, TRUE);
    const bool colour = info->num_components == 3 && info->jpeg_color_space == JCS_YCbCr;
    const bool grey = info->num_components == 1;
    if (!colour && !grey && info->jpeg_color_space != JCS_RGB) {
        char text[80];
        std::snprintf(text, sizeof text, "has %d colour components, not RGB or greyscale", info->num_components);
        *refusal = {DecodeError::Then::kTrace, text};
        return;
    }
    if (static_cast<uint64_t>(info->image_width) * info->image_height * 3 > max_pixel_bytes) {
        char text[80];
        std::snprintf(text, sizeof text, "is too large (%u x %u)", info->image_width, info->image_height);
        *refusal = {DecodeError::Then::kTrace, text};
        return;
    }
    jpeg_start_decompress(info);
    image->width = static_cast<int32_t>(info->output_width);
    image->height = static_cast<int32_t>(info->output_height);
    image->channels = 3;
    const size_t row_bytes = static_cast<size_t>(image->width) * 3;
    image->pixels.assign(row_bytes * image->height, 0);
    const bool one_channel = info->output_components == 1;
    while (info->output_scanline < info->output_height) {
        uint8_t* row = image->pixels.data() + info->output_scanline * row_bytes;
        // A grey row is read into the last third of its RGB row and spread from the left.
        JSAMPROW target = one_channel ? row + 2 * info->output_width : row;
        if (jpeg_read_scanlines(info, &target, 1) != 1) break;
        if (one_channel)
            for (uint32_t x = 0; x < info->output_width; ++x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = target[x];
    }
    jpeg_finish_decompress(info);
}

}  // namespace

DecodeError DecodeJpegUpTo(const uint8_t* data, size_t size, Image* image, uint64_t max_pixel_bytes) {
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = ReturnToDecoder;
    DecodeError result;
    if (setjmp(errors.back)) {
        result = {DecodeError::Then::kEnd, Message(reinterpret_cast<j_common_ptr>(&info))};
        jpeg_destroy_decompress(&info);
        image->pixels.clear();
        return result;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    Decode(&info, max_pixel_bytes, image, &result);
    jpeg_destroy_decompress(&info);
    return result;
}

DecodeError DecodeJpeg(const uint8_t* data, size_t size, Image* image) {
    return DecodeJpegUpTo(data, size, image, kMaxJpegPixelBytes);
}
