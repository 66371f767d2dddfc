#pragma once
// The GL 1.1 state the layer keeps itself (what GLES 2 has no place for) and
// the one way it draws: vertices already assembled into points, lines or
// triangles, shaded by a program that plays the fixed-function pipeline.
#include <GL/gl.h>

#include <cstddef>
#include <vector>

#include "platform/gl_es/matrix.h"

namespace gles {

constexpr int kUnits = 2;

struct Vertex {
    float position[4];
    float color[4];
    float tex[kUnits][2];
    float normal[3];
};

// The values glVertex takes its other attributes from.
struct Current {
    float color[4] = {1, 1, 1, 1};
    float tex[kUnits][2] = {};
    float normal[3] = {0, 0, 1};
};

Current& CurrentValues();
bool FlatShading();

// Builds the shader program and the vertex buffer in the current context.
bool StartState(const char** failure);
// A new context starts from GL's defaults: each part forgets the last one's.
void ForgetTextures();
void ForgetClientState();
void ForgetEvaluators();

// Draws `vertices` as GL_POINTS, GL_LINES or GL_TRIANGLES with the state in
// force; the draw may be held back until DrawHeld, which a call that changes
// that state, reads or clears the frame, or ends the frame must make first.
void Draw(GLenum mode, const std::vector<Vertex>& vertices);
void DrawHeld();

void MultiplyCurrentMatrix(const EsMatrix& m);

// The level sizes of the bound texture, which GLES 2 cannot be asked for.
void NoteTextureLevel(GLint level, GLsizei width, GLsizei height);

}  // namespace gles

namespace gles {

bool Enabled(GLenum cap);
int ActiveUnit();
// Whether the unit's bound texture can be sampled; fixed-function GL treats
// a unit whose texture is incomplete as disabled.
bool TextureComplete(int unit);
bool SphereMapOn(int unit);
// Bytes a pixel takes in `format`, one a component.
size_t ComponentsOf(GLenum format);

}  // namespace gles

namespace gles {

// Draws vertices given as between glBegin(mode) and glEnd.
void DrawPrimitive(GLenum mode, const std::vector<Vertex>& vertices);
// A vertex at `position` with the current colour, texture coordinates and normal.
Vertex CurrentVertex(float x, float y, float z);

}  // namespace gles
