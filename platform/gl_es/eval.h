#pragma once
// Two-dimensional evaluators (glMap2f, glMapGrid2f, glEvalMesh2) computed
// on the CPU: GLES 2 has none.
#include <vector>

namespace gles {

// One glMap2f map: `components` numbers per control point, uorder x vorder
// points stored point (i, j) at i * vorder + j.
struct Map2 {
    int components = 0;
    float u1 = 0, u2 = 1, v1 = 0, v2 = 1;
    int uorder = 0, vorder = 0;
    std::vector<float> points;

    bool Defined() const { return uorder > 0 && vorder > 0; }
    // Copies the control points as glMap2f takes them, strides counted in floats.
    void Set(int components, float u1, float u2, int ustride, int uorder, float v1, float v2, int vstride,
             int vorder, const float* points);
    // The Bezier surface at (u, v) of the map's domain.
    void Evaluate(float u, float v, float* out) const;
};

}  // namespace gles
