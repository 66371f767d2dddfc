#include "gfx/rv_texture.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "diag/display.h"
#include "diag/fatal.h"
#include "diag/trace.h"
#include "gfx/bmp_reader.h"
#include "gfx/jpeg_reader.h"
#include "gfx/tga_reader.h"
#include "platform/file_io.h"
#include "platform/gl_proc.h"

namespace {

constexpr int kCaptureWidth = 128;
constexpr int kCaptureHeight = 96;
uint8_t capture_buffer[kCaptureWidth * kCaptureHeight * 3];

// The capture texture is the square the mipmap builder has always made of the
// 128 x 96 read: stretched to 128 x 128, then halved down to 1 x 1. Its chain
// is built here, every frame, in memory set aside once.
constexpr int kCaptureSide = 128;
constexpr size_t ChainBytes(int side) { return side == 0 ? 0 : size_t(side) * side * 3 + ChainBytes(side / 2); }
uint8_t capture_chain[ChainBytes(kCaptureSide)];

constexpr int kRenderTargetSize = 128;

using ActiveTextureProc = void (*)(GLenum);
using MultiTexCoord2fProc = void (*)(GLenum, GLfloat, GLfloat);
ActiveTextureProc active_texture = nullptr;
MultiTexCoord2fProc multi_tex_coord_2f = nullptr;

// Every path copy stays valid until the process ends: `path` is an object's
// identity, so a copy is never reused or released while the show runs.
char* KeepPathCopy(const char* text) {
    static std::vector<std::unique_ptr<char[]>> copies;
    const size_t length = std::strlen(text);
    copies.push_back(std::make_unique<char[]>(length + 1));
    std::memcpy(copies.back().get(), text, length + 1);
    return copies.back().get();
}

// Rows reach GL tightly packed whatever their width, so the unpack alignment
// in force must not pad them.
void BuildMipmaps(GLint components, int width, int height, GLenum format, const void* pixels) {
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gluBuild2DMipmaps(GL_TEXTURE_2D, components, width, height, format, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

// Each square row is the area average of the one or two rows it covers,
// rounded down as the mipmap builder rounds.
void StretchCaptureRows(const uint8_t* rows, uint8_t* square) {
    constexpr int kRowBytes = kCaptureWidth * 3;
    for (int y = 0; y < kCaptureSide; ++y) {
        const int from = y * kCaptureHeight;
        const int first = from / kCaptureSide;
        const int first_weight = std::min(kCaptureHeight, (first + 1) * kCaptureSide - from);
        const int second_weight = kCaptureHeight - first_weight;
        const uint8_t* a = rows + first * kRowBytes;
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
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &defined_width);
    const uint8_t* level = capture_chain;
    for (int i = 0, side = kCaptureSide; side >= 1; ++i, side /= 2) {
        if (defined_width == kCaptureSide)
            glTexSubImage2D(GL_TEXTURE_2D, i, 0, 0, side, side, GL_RGB, GL_UNSIGNED_BYTE, level);
        else
            glTexImage2D(GL_TEXTURE_2D, i, 3, side, side, 0, GL_RGB, GL_UNSIGNED_BYTE, level);
        level += size_t(side) * side * 3;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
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
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
}

// The reader shows its own box for a file that opens but cannot be used.
BmpImage* ReadBmpOrEnd(const char* path) {
    if (std::FILE* file = std::fopen(path, "rb")) {
        std::fclose(file);
    } else {
        FatalError("cant open %s!", path);
    }
    return ReadBmpImage(path);
}

}  // namespace

void RvTexture::Load(const char* name) {
    path = KeepPathCopy(name);
    for (char* c = path; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    if (std::strchr(path, '"')) {
        char* start = path + std::strspn(path, "\"");
        start[std::strcspn(start, "\"")] = '\0';
        path = start;
        if (!*path) return;
    }
    if (std::strstr(path, ".bmp")) LoadBMP(path);
    if (std::strstr(path, ".tga")) LoadTGA(path);
    if (std::strstr(path, ".jpg")) LoadJPG(path);
}

void RvTexture::Bind() const {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture_id);
}

void RvTexture::LoadBMP(const char* file_path) {
    Trace("RvTexture->LoadBMP: %s\n", file_path);
    BmpImage* image = ReadBmpOrEnd(file_path);
    if (!image) return;
    width = image->width;
    height = image->height;
    glGenTextures(1, &texture_id);
    glBindTexture(GL_TEXTURE_2D, texture_id);
    SetFilters(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
    BuildMipmaps(3, width, height, GL_RGB, image->pixels);
    FreeBmpImage(image);
}

void RvTexture::LoadTGA(const char* file_path) {
    std::vector<uint8_t> bytes;
    if (ReadWholeFile(file_path, &bytes) != ReadFailure::kNone) FatalError("cant open %s!", file_path);
    Trace("RvTexture->LoadTGA: %s\n", file_path);

    TgaImage image;
    const bool ok = DecodeTga(bytes.data(), bytes.size(), &image);
    if (image.header_read) {
        width = image.width;
        height = image.height;
    }
    if (!ok) return;
    const GLenum format = image.bits == 32 ? GL_RGBA : GL_RGB;
    glGenTextures(1, &texture_id);
    glBindTexture(GL_TEXTURE_2D, texture_id);
    SetFilters(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
    BuildMipmaps(static_cast<GLint>(format), width, height, format, image.pixels.data());
}

void RvTexture::LoadJPG(const char* file_path) {
    LoadJPG(file_path, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
}

void RvTexture::LoadJPG(const char* file_path, int min_filter, int mag_filter) {
    Trace("RvTexture->LoadJPG: %s\n", file_path);
    std::unique_ptr<JpegImage> image = ReadJPEG(file_path);
    if (!image) return;
    glGenTextures(1, &texture_id);
    glBindTexture(GL_TEXTURE_2D, texture_id);
    BuildMipmaps(3, image->width, image->height, GL_RGB, image->pixels.data());
    SetFilters(min_filter, mag_filter);
}

void RvTexture::CaptureScreen() {
    glReadPixels(0, 0, kCaptureWidth, kCaptureHeight, GL_RGB, GL_UNSIGNED_BYTE, capture_buffer);
    if (glIsTexture(texture_id) != GL_TRUE) glGenTextures(1, &texture_id);
    glBindTexture(GL_TEXTURE_2D, texture_id);
    SetFilters(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
    StretchCaptureRows(capture_buffer, capture_chain);
    uint8_t* level = capture_chain;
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
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    SetFilters(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 2, 2, GL_RGB, GL_UNSIGNED_BYTE, image);
}

void RvTexture::LoadSkyboxTex(const char* file_path) {
    Trace("RvTexture->LoadSkyboxTex: %s\n", file_path);
    BmpImage* image = ReadBmpOrEnd(file_path);
    if (!image) return;
    width = image->width;
    height = image->height;
    glGenTextures(1, &texture_id);
    glBindTexture(GL_TEXTURE_2D, texture_id);
    SetClamp();
    BuildMipmaps(3, width, height, GL_RGB, image->pixels);
    FreeBmpImage(image);
}

void RvTexture::LoadEnvMapJPG(const char* file_path) {
    Trace("RvTexture->LoadEnvMapJPG: %s\n", file_path);
    std::unique_ptr<JpegImage> image = ReadJPEG(file_path);
    if (!image) return;
    glGenTextures(1, &texture_id);
    glBindTexture(GL_TEXTURE_2D, texture_id);
    SetSphereMapGeneration();
    BuildMipmaps(3, image->width, image->height, GL_RGB, image->pixels.data());
    SetFilters(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
}

void RvTexture::LoadJPGClamped(const char* file_path) {
    std::unique_ptr<JpegImage> image = ReadJPEG(file_path);
    if (!image) return;
    glGenTextures(1, &texture_id);
    glBindTexture(GL_TEXTURE_2D, texture_id);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    SetClamp();
    BuildMipmaps(3, image->width, image->height, GL_RGB, image->pixels.data());
    SetFilters(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
}

void RvTexture::LoadFromResource(const char* name) {
    path = KeepPathCopy(name);
    for (char* c = path; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    if (std::strstr(path, ".bmp")) LoadBMPResource(name);
    if (std::strstr(path, ".tga")) LoadTGAResource(name);
}

// The program carries no resources, so the lookups below always come back empty.
void RvTexture::LoadBMPResource(const char* name) { Trace("RvTexture->LoadBMPResource: %s\n", name); }

void RvTexture::LoadTGAResource(const char* name) { Trace("RvTexture->LoadTGAResource: %s\n", name); }

void RvTexture::InitRenderTarget() {
    std::vector<GLuint> blank(kRenderTargetSize * kRenderTargetSize * 3, 0);
    glGenTextures(1, &texture_id);
    glBindTexture(GL_TEXTURE_2D, texture_id);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, kRenderTargetSize, kRenderTargetSize, 0, GL_RGB, GL_UNSIGNED_INT,
                 blank.data());
    SetFilters(GL_LINEAR, GL_LINEAR);
    glViewport(0, 0, kRenderTargetSize, kRenderTargetSize);
}

void RvTexture::CopyRenderTarget() {
    glBindTexture(GL_TEXTURE_2D, texture_id);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, kRenderTargetSize, kRenderTargetSize, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    RestoreShowViewport();
    glClearColor(0.0f, 0.0f, 0.0f, 0.15f);
}

void InitMultitexture() {
    active_texture = reinterpret_cast<ActiveTextureProc>(GetGLProcAddress("glActiveTextureARB"));
    multi_tex_coord_2f = reinterpret_cast<MultiTexCoord2fProc>(GetGLProcAddress("glMultiTexCoord2fARB"));
    if (!active_texture || !multi_tex_coord_2f) {
        std::printf("Error: can not load multi-texture extension");
        std::exit(1);
    }
}

void BindSphereMapPair(RvTexture& first, RvTexture& second) {
    InitMultitexture();
    RvTexture* units[2] = {&first, &second};
    for (int unit = 0; unit < 2; ++unit) {
        active_texture(GL_TEXTURE0 + unit);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, units[unit]->texture_id);
        SetSphereMapGeneration();
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    }
}
