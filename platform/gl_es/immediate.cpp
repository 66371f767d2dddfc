// Immediate mode and client arrays: vertices gathered on the CPU, drawn at
// glEnd or at once for glDrawElements.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gl_es/extensions.h"
#include "platform/gl_es/primitives.h"
#include "platform/gl_es/state.h"

namespace gles {
namespace {

// Holds the caller's pointer, not a copy: the memory must stay valid until glDrawElements has read
// it.
struct ClientArray {
    bool enabled = false;
    GLint size = 0;
    GLsizei stride = 0;
    const GLvoid* pointer = nullptr;

    // Element `i` as floats, the only type the show gives.
    const float* At(size_t i) const {
        // A stride of 0 means packed elements: at size 3 the step is 12 bytes, and element 2
        // starts at byte 24.
        const size_t step = stride ? static_cast<size_t>(stride) : static_cast<size_t>(size) * sizeof(float);
        return reinterpret_cast<const float*>(static_cast<const uint8_t*>(pointer) + step * i);
    }
};

// `vertices` serves both glBegin and glDrawElements, each of which clears it before filling it. It
// and `assembled` persist between draws so that their storage is reused.
struct Immediate {
    bool inside = false;
    GLenum mode = GL_TRIANGLES;
    std::vector<Vertex> vertices;
    std::vector<Vertex> assembled;
    ClientArray vertex_array, normal_array, tex_array[kUnits];
    int client_unit = 0;
};

Immediate immediate;

float Clamp(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// Texture coordinates have one array a unit, picked by client_unit. Other array kinds give null,
// which makes enabling or disabling them do nothing.
ClientArray* ArrayOf(GLenum array) {
    switch (array) {
        case GL_VERTEX_ARRAY: return &immediate.vertex_array;
        case GL_NORMAL_ARRAY: return &immediate.normal_array;
        case GL_TEXTURE_COORD_ARRAY: return &immediate.tex_array[immediate.client_unit];
        default: return nullptr;
    }
}

}  // namespace

// Snapshots the current colour, texture coordinates and normal into the vertex, so later changes
// to them leave vertices already gathered alone.
Vertex CurrentVertex(float x, float y, float z) {
    const Current& c = CurrentValues();
    Vertex v;
    v.position[0] = x;
    v.position[1] = y;
    v.position[2] = z;
    v.position[3] = 1;
    std::memcpy(v.color, c.color, sizeof v.color);
    std::memcpy(v.tex, c.tex, sizeof v.tex);
    std::memcpy(v.normal, c.normal, sizeof v.normal);
    return v;
}

// `assembled` has to be emptied first because Assemble adds to what is there. The draw uses the
// mode Assemble returns, which need not be the one passed in.
void DrawPrimitive(GLenum mode, const std::vector<Vertex>& vertices) {
    immediate.assembled.clear();
    const GLenum es_mode = Assemble(mode, vertices, FlatShading(), &immediate.assembled);
    Draw(es_mode, immediate.assembled);
}

// Drops the array pointers, disables the arrays and abandons any glBegin still open.
void ForgetClientState() { immediate = Immediate{}; }

}  // namespace gles

using gles::immediate;

void glBegin(GLenum mode) {
    immediate.inside = true;
    immediate.mode = mode;
    immediate.vertices.clear();
}

void glEnd() {
    // The vertices are not cleared after drawing, so without this check an unmatched glEnd would
    // draw the last batch again.
    if (!immediate.inside) return;
    immediate.inside = false;
    gles::DrawPrimitive(immediate.mode, immediate.vertices);
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    // Outside glBegin and glEnd a vertex is dropped.
    if (immediate.inside) immediate.vertices.push_back(gles::CurrentVertex(x, y, z));
}

void glVertex3fv(const GLfloat* v) { glVertex3f(v[0], v[1], v[2]); }

// GL clamps colours as they are given.
void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    float* color = gles::CurrentValues().color;
    color[0] = gles::Clamp(red);
    color[1] = gles::Clamp(green);
    color[2] = gles::Clamp(blue);
    color[3] = gles::Clamp(alpha);
}

// Sets alpha to 1 as well, so an alpha from an earlier glColor4f does not linger.
void glColor3f(GLfloat red, GLfloat green, GLfloat blue) { glColor4f(red, green, blue, 1); }

void glTexCoord2f(GLfloat s, GLfloat t) {
    gles::CurrentValues().tex[0][0] = s;
    gles::CurrentValues().tex[0][1] = t;
}

void glMultiTexCoord2fARB(GLenum unit, GLfloat s, GLfloat t) {
    // The subtraction is unsigned: an enum below GL_TEXTURE0 wraps round and turns negative as an
    // int, which the range check then catches.
    const int u = static_cast<int>(unit - GL_TEXTURE0);
    if (u < 0 || u >= gles::kUnits) return;
    gles::CurrentValues().tex[u][0] = s;
    gles::CurrentValues().tex[u][1] = t;
}

// Stored as given, without scaling to unit length.
void glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    float* normal = gles::CurrentValues().normal;
    normal[0] = x;
    normal[1] = y;
    normal[2] = z;
}

void glEnableClientState(GLenum array) {
    if (gles::ClientArray* a = gles::ArrayOf(array)) a->enabled = true;
}

void glDisableClientState(GLenum array) {
    if (gles::ClientArray* a = gles::ArrayOf(array)) a->enabled = false;
}

void glVertexPointer(GLint size, GLenum, GLsizei stride, const GLvoid* pointer) {
    // Replaces the whole record but carries `enabled` over, since only glEnableClientState and
    // glDisableClientState switch an array.
    immediate.vertex_array = {immediate.vertex_array.enabled, size, stride, pointer};
}

void glNormalPointer(GLenum, GLsizei stride, const GLvoid* pointer) {
    immediate.normal_array = {immediate.normal_array.enabled, 3, stride, pointer};
}

void glTexCoordPointer(GLint size, GLenum, GLsizei stride, const GLvoid* pointer) {
    gles::ClientArray& a = immediate.tex_array[immediate.client_unit];
    a = {a.enabled, size, stride, pointer};
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) {
    const gles::ClientArray& position = immediate.vertex_array;
    // Without positions there is nothing to draw, whatever other arrays are enabled.
    if (!position.enabled || count <= 0) return;
    std::vector<gles::Vertex>& vertices = immediate.vertices;
    vertices.clear();
    for (GLsizei k = 0; k < count; ++k) {
        // Each index is widened to size_t; a type that is neither short nor byte is read as
        // 32-bit.
        size_t i;
        if (type == GL_UNSIGNED_SHORT)
            i = static_cast<const GLushort*>(indices)[k];
        else if (type == GL_UNSIGNED_BYTE)
            i = static_cast<const GLubyte*>(indices)[k];
        else
            i = static_cast<const GLuint*>(indices)[k];
        const float* p = position.At(i);
        // Starts from the current values, so a disabled array falls back on them. Coordinates the
        // array lacks become z = 0 and w = 1: a size of 2 gives (x, y, 0, 1).
        gles::Vertex v = gles::CurrentVertex(p[0], p[1], position.size > 2 ? p[2] : 0);
        if (position.size > 3) v.position[3] = p[3];
        for (int unit = 0; unit < gles::kUnits; ++unit) {
            if (!immediate.tex_array[unit].enabled) continue;
            const float* t = immediate.tex_array[unit].At(i);
            v.tex[unit][0] = t[0];
            v.tex[unit][1] = immediate.tex_array[unit].size > 1 ? t[1] : 0;
        }
        // The copy takes three floats an element, matching the size glNormalPointer records.
        if (immediate.normal_array.enabled) std::memcpy(v.normal, immediate.normal_array.At(i), sizeof v.normal);
        vertices.push_back(v);
    }
    gles::DrawPrimitive(mode, vertices);
}

// Locking is a hint that the arrays stay put; the layer copies them at each draw anyway.
void glLockArraysEXT(GLint, GLsizei) {}
void glUnlockArraysEXT() {}
