#include "platform/gl_es/wide_lines.h"

#include <algorithm>
#include <cmath>

namespace gles {

Vertex InClipSpace(const Vertex& v, const EsMatrix& mvp) {
    Vertex out = v;
    for (int row = 0; row < 4; ++row) {
        out.position[row] = 0;
        for (int k = 0; k < 4; ++k) out.position[row] += mvp.m[k * 4 + row] * v.position[k];
    }
    return out;
}

namespace {

// The point `t` of the way from `a` to `b`, every attribute with it.
Vertex Between(const Vertex& a, const Vertex& b, float t) {
    Vertex out = a;
    float* to = reinterpret_cast<float*>(&out);
    const float* from_a = reinterpret_cast<const float*>(&a);
    const float* from_b = reinterpret_cast<const float*>(&b);
    for (size_t i = 0; i < sizeof(Vertex) / sizeof(float); ++i) to[i] = from_a[i] + (from_b[i] - from_a[i]) * t;
    return out;
}

// Distance inside GL's near plane, z >= -w in clip space.
float InsideNear(const Vertex& v) { return v.position[2] + v.position[3]; }

}  // namespace

void WidenLines(const std::vector<Vertex>& lines, const EsMatrix& mvp, float width, int viewport_width,
                int viewport_height, std::vector<Vertex>* out) {
    const float half_x = viewport_width / 2.0f, half_y = viewport_height / 2.0f;
    // GL rounds an aliased line's width to whole pixels.
    width = std::max(1.0f, std::round(width));
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        Vertex a = InClipSpace(lines[i], mvp), b = InClipSpace(lines[i + 1], mvp);
        const float da = InsideNear(a), db = InsideNear(b);
        if (da < 0 && db < 0) continue;
        if (da < 0) a = Between(a, b, da / (da - db));
        if (db < 0) b = Between(b, a, db / (db - da));
        if (a.position[3] <= 0 || b.position[3] <= 0) continue;
        const float dx = (b.position[0] / b.position[3] - a.position[0] / a.position[3]) * half_x;
        const float dy = (b.position[1] / b.position[3] - a.position[1] / a.position[3]) * half_y;
        // Half the width across the minor axis, in normalised device units.
        const bool x_major = std::fabs(dx) >= std::fabs(dy);
        const float off_x = x_major ? 0 : width / 2 / half_x, off_y = x_major ? width / 2 / half_y : 0;
        auto side = [&](const Vertex& v, float sign) {
            Vertex s = v;
            s.position[0] += sign * off_x * v.position[3];
            s.position[1] += sign * off_y * v.position[3];
            return s;
        };
        const Vertex a0 = side(a, -1), a1 = side(a, 1), b0 = side(b, -1), b1 = side(b, 1);
        for (const Vertex* v : {&a0, &b0, &b1, &a0, &b1, &a1}) out->push_back(*v);
    }
}

}  // namespace gles
