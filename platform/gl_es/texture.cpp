// Texture objects: GLES 2 holds them, the layer notes their level sizes and
// filters to answer size queries and to know when a texture is complete.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/gl_es/api.h"
#include "platform/gl_es/extensions.h"
#include "platform/gl_es/state.h"

namespace gles {
namespace {

constexpr int kMaxLevels = 16;

// A size of 0 marks a level not yet given. The filter starts at GL's own default, which is
// mipmapped, so a texture with level 0 alone counts as incomplete until its filter is changed or
// its other levels arrive.
struct TextureRecord {
    GLsizei width[kMaxLevels] = {};
    GLsizei height[kMaxLevels] = {};
    GLint min_filter = GL_NEAREST_MIPMAP_LINEAR;
};

struct Textures {
    std::unordered_map<GLuint, TextureRecord> records;
    // The texture name bound on each unit, 0 for none.
    GLuint bound[kUnits] = {};
    int active = 0;
    // Holds the last converted image; it is kept between uploads so that its memory can be reused.
    std::vector<uint8_t> converted;
};

Textures textures;

// Indexing makes a record when there is none, even for name 0, which is why TextureComplete and
// glIsTexture rule out 0 themselves.
TextureRecord& Bound() { return textures.records[textures.bound[textures.active]]; }

bool Mipmapped(GLint filter) { return filter != GL_NEAREST && filter != GL_LINEAR; }

// GL 1.1's internal formats by component count, as GLES 2 names them.
GLenum EsFormat(GLint internal_format) {
    switch (internal_format) {
        case 1: return GL_LUMINANCE;
        case 2: return GL_LUMINANCE_ALPHA;
        case 3: return GL_RGB;
        case 4: return GL_RGBA;
        default: return static_cast<GLenum>(internal_format);
    }
}

size_t UnpackAlignment() {
    GLint alignment = 4;
    // The layer's own glGetIntegerv answers this from its copy of the state, without a call into
    // the browser's GL.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    return static_cast<size_t>(alignment);
}

// GLES 2 takes texels only in the layout of the internal format, as bytes:
// others are converted into a tightly packed copy.
const void* EsPixels(GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels, GLenum es_format,
                     bool* repacked) {
    *repacked = false;
    // Null pixels only reserve the level, so there is nothing to convert.
    if (!pixels || (format == es_format && type == GL_UNSIGNED_BYTE)) return pixels;
    const size_t in_components = ComponentsOf(format), out_components = ComponentsOf(es_format);
    const size_t in_size = type == GL_UNSIGNED_INT ? 4 : 1;
    const size_t align = UnpackAlignment();
    // Source rows are padded up to the unpack alignment: 3 RGB byte texels at alignment 4 take 9
    // bytes, and the next row starts at 12.
    const size_t row = (static_cast<size_t>(width) * in_components * in_size + align - 1) / align * align;
    // Filling with 255 first leaves alpha opaque where RGB texels go into an RGBA texture.
    textures.converted.assign(static_cast<size_t>(width) * height * out_components, 255);
    for (GLsizei y = 0; y < height; ++y) {
        const uint8_t* in_row = static_cast<const uint8_t*>(pixels) + row * y;
        for (GLsizei x = 0; x < width; ++x) {
            uint8_t* out = &textures.converted[(static_cast<size_t>(y) * width + x) * out_components];
            // Stopping at the smaller count drops what the texture has no room for, such as the
            // alpha of RGBA texels going into RGB.
            for (size_t c = 0; c < std::min(in_components, out_components); ++c) {
                const uint8_t* in = in_row + (x * in_components + c) * in_size;
                if (type == GL_UNSIGNED_INT) {
                    uint32_t value;
                    std::memcpy(&value, in, 4);
                    // The top byte scales the full 32-bit range to 8 bits, so 0x80000000 becomes
                    // 128. The value is copied out first because the source address need not be
                    // aligned for it.
                    out[c] = static_cast<uint8_t>(value >> 24);
                } else {
                    out[c] = *in;
                }
            }
        }
    }
    *repacked = true;
    // The pointer is into the shared buffer and holds only until the next conversion, so the
    // caller must upload at once.
    return textures.converted.data();
}

}  // namespace

size_t ComponentsOf(GLenum format) {
    switch (format) {
        case GL_RGBA: return 4;
        case GL_LUMINANCE_ALPHA: return 2;
        case GL_LUMINANCE:
        case GL_ALPHA: return 1;
        default: return 3;
    }
}

int ActiveUnit() { return textures.active; }
// Drops the layer's records only; no call is made to delete the GL textures.
void ForgetTextures() { textures = Textures{}; }

void NoteTextureLevel(GLint level, GLsizei width, GLsizei height) {
    // Levels past the arrays are not recorded, and TextureComplete refuses a chain that would need
    // them.
    if (level < 0 || level >= kMaxLevels) return;
    TextureRecord& t = Bound();
    t.width[level] = width;
    t.height[level] = height;
}

// Without a mipmapped filter a sized level 0 is enough. With one, each level must be half the
// last, rounded down but at least 1, until both sides are 1: a 4 by 1 base needs 2 by 1 and 1 by
// 1.
bool TextureComplete(int unit) {
    if (textures.bound[unit] == 0) return false;
    const auto found = textures.records.find(textures.bound[unit]);
    if (found == textures.records.end()) return false;
    const TextureRecord& t = found->second;
    GLsizei w = t.width[0], h = t.height[0];
    if (w <= 0 || h <= 0) return false;
    if (!Mipmapped(t.min_filter)) return true;
    for (int level = 1; w > 1 || h > 1; ++level) {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        if (level >= kMaxLevels || t.width[level] != w || t.height[level] != h) return false;
    }
    return true;
}

}  // namespace gles

using gles::textures;

void glGenTextures(GLsizei n, GLuint* names) { es.GenTextures(n, names); }
// A name is a texture once bound, and the layer deletes none: answered here,
// as asking the browser's GL waits for it.
GLboolean glIsTexture(GLuint texture) {
    // count looks the name up without making a record, so asking about a name does not turn it
    // into a texture.
    return texture != 0 && textures.records.count(texture) ? GL_TRUE : GL_FALSE;
}

void glBindTexture(GLenum target, GLuint texture) {
    // Held draws must go first, since DrawHeld picks its program and textures from the bindings in
    // force when it runs.
    gles::DrawHeld();
    textures.bound[textures.active] = texture;
    // Makes the record at first binding, which is what glIsTexture looks for; a later binding
    // leaves the noted sizes and filter alone.
    if (texture != 0) textures.records[texture];
    es.BindTexture(target, texture);
}

void glActiveTextureARB(GLenum texture) {
    gles::DrawHeld();
    // The index also decides which unit glEnable, glDisable and glTexGeni act on, through
    // ActiveUnit.
    textures.active = static_cast<int>(texture - GL_TEXTURE0);
    es.ActiveTexture(texture);
}

void glTexParameteri(GLenum target, GLenum pname, GLint param) {
    gles::DrawHeld();
    // The minifying filter alone is noted, as completeness depends on no other parameter.
    if (pname == GL_TEXTURE_MIN_FILTER) gles::Bound().min_filter = param;
    // GL 1.1's clamp mixes in a border colour GLES 2 does not have; its edge is the nearest.
    if ((pname == GL_TEXTURE_WRAP_S || pname == GL_TEXTURE_WRAP_T) && param == GL_CLAMP) param = GL_CLAMP_TO_EDGE;
    es.TexParameteri(target, pname, param);
}

void glTexImage2D(GLenum target, GLint level, GLint internal_format, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const GLvoid* pixels) {
    gles::DrawHeld();
    const GLenum es_format = gles::EsFormat(internal_format);
    bool repacked = false;
    const void* data = gles::EsPixels(width, height, format, type, pixels, es_format, &repacked);
    GLint alignment = 4;
    if (repacked) {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        // Converted rows have no padding, so an alignment of 4 would misread 9-byte rows as 12.
        // This goes straight to the driver, leaving the layer's noted alignment as the caller set
        // it.
        es.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    // GLES 2 wants format and internal format to be the same, so es_format is passed as both.
    es.TexImage2D(target, level, static_cast<GLint>(es_format), width, height, border, es_format, GL_UNSIGNED_BYTE,
                  data);
    if (repacked) es.PixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    gles::NoteTextureLevel(level, width, height);
}

void glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                     GLenum format, GLenum type, const GLvoid* pixels) {
    // Held draws must sample the old texels. The level keeps its size, so nothing is noted
    // afterwards.
    gles::DrawHeld();
    es.TexSubImage2D(target, level, xoffset, yoffset, width, height, format, type, pixels);
}

void glCopyTexImage2D(GLenum target, GLint level, GLenum internal_format, GLint x, GLint y, GLsizei width,
                      GLsizei height, GLint border) {
    // The copy reads the frame, so draws still held have to reach it first.
    gles::DrawHeld();
    es.CopyTexImage2D(target, level, gles::EsFormat(static_cast<GLint>(internal_format)), x, y, width, height, border);
    gles::NoteTextureLevel(level, width, height);
}

// Answers for the texture bound on the active unit, giving 0 for a level never specified; a level
// out of range leaves params untouched.
void glGetTexLevelParameteriv(GLenum, GLint level, GLenum pname, GLint* params) {
    if (level < 0 || level >= gles::kMaxLevels) return;
    const gles::TextureRecord& t = gles::Bound();
    if (pname == GL_TEXTURE_WIDTH) *params = t.width[level];
    if (pname == GL_TEXTURE_HEIGHT) *params = t.height[level];
}
