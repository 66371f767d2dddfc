#pragma once
// GL 1.1's primitives as the points, lines and triangles GLES 2 draws.
#include <GL/gl.h>

#include <vector>

#include "platform/gl_es/state.h"

namespace gles {

// Appends to `out` the vertices of `in`, given between glBegin(mode) and
// glEnd, as separate points, lines or triangles, and returns which of the
// three they are. With `flat`, each primitive takes the colour of GL's
// provoking vertex on all its vertices. Vertices that make no whole
// primitive are dropped, as GL drops them.
GLenum Assemble(GLenum mode, const std::vector<Vertex>& in, bool flat, std::vector<Vertex>* out);

}  // namespace gles
