#include "support/image_files.h"

#include <jpeglib.h>

#include <cstdlib>
#include <fstream>

namespace {

void Put16(Bytes& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Bytes Bmp(int width, int height, const Bytes& rgb) {
    const int stride = (width * 3 + 3) / 4 * 4;
    Bytes file = {'B', 'M'};
    Put32(file, 54 + stride * height);
    Put32(file, 0);
    Put32(file, 54);
    Put32(file, 40);
    Put32(file, width);
    Put32(file, height);
    Put16(file, 1);
    Put16(file, 24);
    for (int i = 0; i < 6; ++i) Put32(file, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgb[(y * width + x) * 3];
            file.insert(file.end(), {p[2], p[1], p[0]});
        }
        file.resize(file.size() + stride - width * 3, 0);
    }
    return file;
}

Bytes Tga(int width, int height, int bits, const Bytes& pixels) {
    Bytes file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(file, width);
    Put16(file, height);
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
