/*
 * Encodes one picture into a file that the caller has opened and must still close, turning
 * libpng's errors into a false return.
 */
#include "tools/capture/png_file.h"

#include <png.h>

#include <csetjmp>

bool WritePng(std::FILE* file, int width, int height, const uint8_t* rgb, std::string* error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        *error = "libpng could not start";
        return false;
    }
    // An error in the libpng calls below jumps back here. Both pointers were set before setjmp, so
    // they can still be freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        *error = "libpng could not write the picture";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgb + static_cast<size_t>(y) * width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // A full disk may show only when the buffered bytes are flushed.
    if (std::fflush(file) != 0 || std::ferror(file)) {
        *error = "the file could not be written";
        return false;
    }
    return true;
}
