#include "support/image_files.h"

#include <jpeglib.h>

#include <cstdlib>
#include <fstream>

#include "content/image_files.h"
#include "platform/byte_order.h"

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Bytes Bmp(int width, int height, const Bytes& rgb) {
    RgbImage image{width, height, {}};
    const size_t row = static_cast<size_t>(width) * 3;
    for (int y = height - 1; y >= 0; --y) image.rgb.insert(image.rgb.end(), rgb.begin() + y * row, rgb.begin() + (y + 1) * row);
    return BmpBytes(image);
}

Bytes Tga(int width, int height, int bits, const Bytes& pixels) {
    Bytes file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    AppendLe16(file, width);
    AppendLe16(file, height);
    file.push_back(bits);
    file.push_back(0);
    const int n = bits / 8;
    for (size_t i = 0; i < pixels.size(); i += n) {
        file.insert(file.end(), {pixels[i + 2], pixels[i + 1], pixels[i]});
        if (n == 4) file.push_back(pixels[i + 3]);
    }
    return file;
}

Bytes Jpeg(int width, int height, int components, const Bytes& pixels) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = components == 3 ? JCS_RGB : components == 1 ? JCS_GRAYSCALE : JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    for (int i = 0; i < info.num_components; ++i) info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(&pixels[info.next_scanline * width * components]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes file(buffer, buffer + size);
    free(buffer);
    return file;
}
