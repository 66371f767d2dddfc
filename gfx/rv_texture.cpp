/*
 * Turns picture files, a plain colour or part of the frame buffer into mipmapped OpenGL textures.
 * A file's path goes through Load, which picks loaders by extension; they decode into an Image,
 * make and bind a new texture name, then let GLU scale the image and build its levels. A screen
 * capture instead passes through two static buffers that all objects share, and its levels are
 * computed here. The helpers for filters, wrapping, mipmaps and upload act on whatever texture is
 * bound, so binding has to come first.
 */
#include "gfx/rv_texture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "diag/display.h"
#include "diag/trace.h"
#include "gfx/bmp_reader.h"
#include "gfx/jpeg_reader.h"
#include "gfx/picture_file.h"
#include "gfx/texture_upload.h"
#include "gfx/tga_reader.h"
#include "gfx/unquote.h"

namespace {

constexpr int kCaptureWidth = 128;
constexpr int kCaptureHeight = 96;
uint8_t capture_buffer[kCaptureWidth * kCaptureHeight * 3];

// The capture texture is the square the mipmap builder has always made of the
// 128 x 96 read: stretched to 128 x 128, then halved down to 1 x 1. Its chain
// is built here, every frame, in memory set aside once.
constexpr int kCaptureSide = 128;
// Sums the bytes of every level from `side` down to 1. For 128 that is 3 * (16384 + 4096 + 1024 +
// 256 + 64 + 16 + 4 + 1) = 65535.
constexpr size_t ChainBytes(int side) { return side == 0 ? 0 : size_t(side) * side * 3 + ChainBytes(side / 2); }
uint8_t capture_chain[ChainBytes(kCaptureSide)];

// Each format whose extension appears anywhere in the path loads, in this order.
struct Format {
    const char* extension;
    // A member pointer lets Load call the loader on its own object. LoadJPG is overloaded, so its
    // table entry needs the cast to choose the one-argument form.
    void (RvTexture::*load)(const char*);
};
const Format kFormats[] = {
    {".bmp", &RvTexture::LoadBMP},
    {".tga", &RvTexture::LoadTGA},
    {".jpg", static_cast<void (RvTexture::*)(const char*)>(&RvTexture::LoadJPG)},
};

// Each square row is the area average of the one or two rows it covers,
// rounded down as the mipmap builder rounds.
void StretchCaptureRows(const uint8_t* rows, uint8_t* square) {
    // One row size serves source and result alike, because the read is already as wide as the
    // square and only its height is stretched.
    constexpr int kRowBytes = kCaptureWidth * 3;
    for (int y = 0; y < kCaptureSide; ++y) {
        // Positions are counted in 1/128ths of a source row, so each output row covers 96 units.
        // Row 1 starts at 96: 32 units are left in source row 0 and 64 come from row 1, giving (32
        // * a + 64 * b) / 96.
        const int from = y * kCaptureHeight;
        const int first = from / kCaptureSide;
        const int first_weight = std::min(kCaptureHeight, (first + 1) * kCaptureSide - from);
        const int second_weight = kCaptureHeight - first_weight;
        const uint8_t* a = rows + first * kRowBytes;
        // When the first row carries the whole weight there may be no next row. Output row 127
        // starts at 12192, inside source row 95, the last one, so `b` must not step past it.
        const uint8_t* b = second_weight > 0 ? a + kRowBytes : a;
        uint8_t* out = square + y * kRowBytes;
        for (int i = 0; i < kRowBytes; ++i)
            out[i] = static_cast<uint8_t>((first_weight * a[i] + second_weight * b[i]) / kCaptureHeight);
    }
}

// The next level down: each texel the rounded mean of the four it replaces.
void HalveSquare(const uint8_t* level, int side, uint8_t* half) {
    const int row = side * 3, half_side = side / 2;
    for (int y = 0; y < half_side; ++y) {
        for (int x = 0; x < half_side; ++x) {
            for (int c = 0; c < 3; ++c) {
                // `t` is the top-left byte of a 2 x 2 block for one channel; 3 bytes on is the
                // next texel and `row` bytes on the next row. Adding 2 before dividing rounds to
                // nearest: 1, 1, 0, 0 gives 4 / 4 = 1.
                const uint8_t* t = level + 2 * y * row + 2 * x * 3 + c;
                half[(y * half_side + x) * 3 + c] = static_cast<uint8_t>((t[0] + t[3] + t[row] + t[row + 3] + 2) / 4);
            }
        }
    }
}

// The driver keeps the texture's storage from one capture to the next.
void UploadCaptureChain() {
    GLint alignment = 4, defined_width = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // The small levels have rows of 6 and 3 bytes, which an alignment of 4 would take as padded to
    // 8 and 4. The old value is put back at the end.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A texture without a level 0 reports width 0, so the first capture defines every level with
    // glTexImage2D. Later ones find 128 and only replace the texels.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &defined_width);
    const uint8_t* level = capture_chain;
    for (int i = 0, side = kCaptureSide; side >= 1; ++i, side /= 2) {
        if (defined_width == kCaptureSide)
            glTexSubImage2D(GL_TEXTURE_2D, i, 0, 0, side, side, GL_RGB, GL_UNSIGNED_BYTE, level);
        else
            glTexImage2D(GL_TEXTURE_2D, i, 3, side, side, 0, GL_RGB, GL_UNSIGNED_BYTE, level);
        // Steps over the level just sent, in the same layout CaptureScreen writes, so the two
        // loops must change together.
        level += size_t(side) * side * 3;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

// Leaves the new texture bound, which the set-up callbacks, SetFilters and BuildMipmaps rely on.
void MakeTexture(RvTexture* texture) {
    glGenTextures(1, &texture->texture_id);
    glBindTexture(GL_TEXTURE_2D, texture->texture_id);
}

// Rows reach GL tightly packed whatever their width, so the unpack alignment
// in force must not pad them.
void BuildMipmaps(GLint components, const Image& image) {
    const GLenum format = image.channels == 4 ? GL_RGBA : GL_RGB;
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GLU scales sides that are not powers of two, so the texture's size can differ from the
    // image's.
    gluBuild2DMipmaps(GL_TEXTURE_2D, components, image.width, image.height, format, GL_UNSIGNED_BYTE,
                      image.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

}  // namespace

std::string Lowercase(const char* text) {
    std::string lowered(text);
    // std::tolower is undefined for negative values other than EOF, so bytes above 127 go through
    // unsigned char first.
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

char* KeepPathCopy(const std::string& text) {
    static std::vector<std::unique_ptr<char[]>> copies;
    // Each copy has its own heap block, so growing the vector moves the owners but never the
    // characters that callers point to.
    copies.push_back(std::make_unique<char[]>(text.size() + 1));
    std::memcpy(copies.back().get(), text.c_str(), text.size() + 1);
    return copies.back().get();
}

bool LoadBmpTexture(RvTexture* texture, const char* path, void (*set_up)()) {
    Image image;
    // A failure returns before anything in `texture` is changed, so its old name and size stay.
    if (!LoadPicture(path, DecodeBmp, IfUnreadable::kEnd, &image, kMaxBmpFileBytes)) return false;
    texture->width = image.width;
    texture->height = image.height;
    MakeTexture(texture);
    set_up();
    BuildMipmaps(3, image);
    return true;
}

bool LoadJpegTexture(RvTexture* texture, const char* path, void (*set_up)(), GLint min_filter, GLint mag_filter) {
    Image image;
    if (!LoadPicture(path, DecodeJpeg, IfUnreadable::kEnd, &image)) return false;
    MakeTexture(texture);
    set_up();
    BuildMipmaps(3, image);
    SetFilters(min_filter, mag_filter);
    return true;
}

void SetFilters(GLint min_filter, GLint mag_filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag_filter);
}

void SetClamp() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
}

void SetSphereMapGeneration() {
    // This sets only the mode. Coordinates are generated once GL_TEXTURE_GEN_S and
    // GL_TEXTURE_GEN_T are enabled, and the mode belongs to the texture unit, not to the bound
    // texture.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
}

void RvTexture::Load(const char* name) {
    path = KeepPathCopy(UnquotePath(Lowercase(name)));
    for (const Format& format : kFormats) {
        // The loaders receive the lowercased path too. A name such as "a.tga.jpg" runs the TGA
        // loader and then the JPEG loader on the same file.
        if (std::strstr(path, format.extension)) (this->*format.load)(path);
    }
}

void RvTexture::Bind() const {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture_id);
}

void RvTexture::LoadBMP(const char* file_path) {
    Trace("RvTexture->LoadBMP: %s\n", file_path);
    LoadBmpTexture(this, file_path, [] { SetFilters(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR); });
}

void RvTexture::LoadTGA(const char* file_path) {
    Trace("RvTexture->LoadTGA: %s\n", file_path);
    // A header that reads sets the size even when the rest of the file is refused.
    Image image;
    // Starting from the current size means that a file refused before its header is read leaves
    // width and height as they were.
    image.width = width;
    image.height = height;
    const bool ok = LoadPicture(file_path, DecodeTga, IfUnreadable::kEnd, &image);
    width = image.width;
    height = image.height;
    if (!ok) return;
    const GLint format = image.channels == 4 ? GL_RGBA : GL_RGB;
    MakeTexture(this);
    SetFilters(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
    // The format doubles as the component argument, so a 32-bit file keeps its alpha, while the
    // BMP and JPEG loads ask for 3 components.
    BuildMipmaps(format, image);
}

void RvTexture::LoadJPG(const char* file_path) { LoadJPG(file_path, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR); }

void RvTexture::LoadJPG(const char* file_path, int min_filter, int mag_filter) {
    Trace("RvTexture->LoadJPG: %s\n", file_path);
    LoadJpegTexture(this, file_path, [] {}, min_filter, mag_filter);
}

void RvTexture::CaptureScreen() {
    const ShowPicture corner = CaptureCorner();
    glReadPixels(corner.x, corner.y, kCaptureWidth, kCaptureHeight, GL_RGB, GL_UNSIGNED_BYTE, capture_buffer);
    // Name 0 is never a texture, so the first capture makes a name and later ones reuse it.
    if (glIsTexture(texture_id) != GL_TRUE) glGenTextures(1, &texture_id);
    glBindTexture(GL_TEXTURE_2D, texture_id);
    SetFilters(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
    StretchCaptureRows(capture_buffer, capture_chain);
    uint8_t* level = capture_chain;
    // Each level is made from the one before and written right behind it. The last pass, at side
    // 2, writes the single texel that ends the chain.
    for (int side = kCaptureSide; side > 1; side /= 2) {
        uint8_t* next = level + size_t(side) * side * 3;
        HalveSquare(level, side, next);
        level = next;
    }
    UploadCaptureChain();
}

void RvTexture::LoadColorTex(uint8_t red, uint8_t green, uint8_t blue) {
    const uint8_t image[12] = {red, green, blue, red, green, blue, red, green, blue, red, green, blue};
    glGenTextures(1, &texture_id);
    glBindTexture(GL_TEXTURE_2D, texture_id);
    // A row of two RGB texels is 6 bytes; with an alignment of 4, GL would step 8 and read past
    // the 12-byte array.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    SetFilters(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 2, 2, GL_RGB, GL_UNSIGNED_BYTE, image);
}
