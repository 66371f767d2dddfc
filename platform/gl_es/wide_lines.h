#pragma once
// Lines wider than the GLES 2 driver draws (WebGL may draw none wider than
// one pixel), drawn as triangles the way GL 1.1 draws aliased wide lines.
#include <vector>

#include "platform/gl_es/matrix.h"
#include "platform/gl_es/state.h"

namespace gles {

// `v` with its position taken to clip space by `mvp`.
Vertex InClipSpace(const Vertex& v, const EsMatrix& mvp);

// Appends to `out` two triangles for each line of `lines` (pairs of vertices
// in object space), their positions in clip space: each line `width` pixels,
// rounded to whole ones, across its minor axis in a `viewport_width` x `viewport_height` viewport,
// cut at the near plane first as GL cuts it.
void WidenLines(const std::vector<Vertex>& lines, const EsMatrix& mvp, float width, int viewport_width,
                int viewport_height, std::vector<Vertex>* out);

}  // namespace gles
