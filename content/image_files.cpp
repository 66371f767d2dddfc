/*
 * Writes images to disk as BMP, JPEG or PNG. BMP and JPEG are encoded in memory and then written
 * in one go, while PNG rows pass through libpng, which writes to the open file as it works. The
 * three share OpenForWriting and Finish, so a failed open, write or close comes back as false with
 * a message. A failure after opening leaves the partly written file on disk.
 */
#include "content/image_files.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include <png.h>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenForWriting(const std::string& path, std::string& error) {
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) error = "cannot write " + path + ": " + std::strerror(errno);
    return f;
}

// Takes over the handle. ferror has to be read while the stream is open, and fclose flushes the
// last buffered bytes, so it can fail by itself, for instance on a full disk. release() keeps the
// deleter from closing a second time.
bool Finish(File f, const std::string& path, std::string& error) {
    bool ok = std::ferror(f.get()) == 0;
    ok = std::fclose(f.release()) == 0 && ok;
    if (!ok) error = "cannot write " + path;
    return ok;
}

}  // namespace

bool WriteBmp(const std::string& path, const RgbImage& image, std::string& error) {
    const std::vector<uint8_t> out = BmpBytes(image);
    File f = OpenForWriting(path, error);
    if (!f) return false;
    std::fwrite(out.data(), 1, out.size(), f.get());
    return Finish(std::move(f), path, error);
}

bool WriteJpeg(const std::string& path, const RgbImage& image, int quality, std::string& error) {
    const std::vector<uint8_t> out = JpegBytes(image.width, image.height, 3, image.rgb, quality);
    File f = OpenForWriting(path, error);
    if (!f) return false;
    std::fwrite(out.data(), 1, out.size(), f.get());
    return Finish(std::move(f), path, error);
}

namespace {

bool WritePngRows(const std::string& path, int width, int height, int color_type, const uint8_t* rows,
                  size_t row_bytes, std::string& error) {
    File f = OpenForWriting(path, error);
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so a failure in the png calls below
    // lands in this branch, which frees the structs; f closes on return.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "cannot encode " + path;
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, color_type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, rows + static_cast<size_t>(y) * row_bytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return Finish(std::move(f), path, error);
}

}  // namespace

bool WritePng(const std::string& path, const RgbImage& image, std::string& error) {
    return WritePngRows(path, image.width, image.height, PNG_COLOR_TYPE_RGB, image.rgb.data(),
                        static_cast<size_t>(image.width) * 3, error);
}

bool WritePng(const std::string& path, const RgbaImage& image, std::string& error) {
    return WritePngRows(path, image.width, image.height, PNG_COLOR_TYPE_RGBA, image.rgba.data(),
                        static_cast<size_t>(image.width) * 4, error);
}
