/*
 * Computes Bezier surfaces on the CPU and draws a range of their grid as points, lines or quads.
 * glMap2f and glMapGrid2f store maps and grid in the one shared evaluators object, which
 * glEvalMesh2 then reads, so both come before it. For each row or column EvalGridPoint appends
 * vertices to strip, Assemble adds the finished strip to mesh, and a single Draw ends the call.
 * Nothing is drawn until a vertex map is both defined and enabled.
 */
#include "platform/gl_es/eval.h"

#include <GL/gl.h>

#include <vector>

#include "platform/gl_es/primitives.h"
#include "platform/gl_es/state.h"

namespace gles {
namespace {

// Sizes the weight arrays in Map2::Evaluate. Bernstein writes `order` entries unchecked, so
// glMap2f has to turn away larger orders.
constexpr int kMaxOrder = 8;

// The Bernstein polynomials of degree order - 1 at t.
void Bernstein(int order, float t, float* b) {
    // Raises the degree in place: each old term leaves (1 - t) of itself at k and carries t of
    // itself to k + 1. At order 3 and t = 0.5, b goes from 1 to 0.5, 0.5 and then to 0.25, 0.5,
    // 0.25.
    b[0] = 1;
    for (int degree = 1; degree < order; ++degree) {
        float carried = 0;
        for (int k = 0; k < degree; ++k) {
            const float term = b[k];
            b[k] = carried + (1 - t) * term;
            carried = t * term;
        }
        b[degree] = carried;
    }
}

struct Evaluators {
    Map2 vertex3;
    Map2 texture2;
    int un = 1, vn = 1;
    float u1 = 0, u2 = 1, v1 = 0, v2 = 1;
    std::vector<Vertex> strip;
    std::vector<Vertex> mesh;
};

Evaluators evaluators;

// Appends the vertex EvalCoord2 makes at grid point (i, j).
void EvalGridPoint(int i, int j) {
    const Evaluators& e = evaluators;
    // The last grid point takes u2 itself, since the rounded sum might miss it and leave a gap
    // between adjoining patches.
    const float u = i == e.un ? e.u2 : e.u1 + static_cast<float>(i) * (e.u2 - e.u1) / static_cast<float>(e.un);
    const float v = j == e.vn ? e.v2 : e.v1 + static_cast<float>(j) * (e.v2 - e.v1) / static_cast<float>(e.vn);
    float p[3];
    e.vertex3.Evaluate(u, v, p);
    // The surface supplies the position and perhaps unit 0's texture coordinates; colour and
    // normal stay the current ones.
    Vertex vertex = CurrentVertex(p[0], p[1], p[2]);
    if (Enabled(GL_MAP2_TEXTURE_COORD_2) && e.texture2.Defined()) e.texture2.Evaluate(u, v, vertex.tex[0]);
    evaluators.strip.push_back(vertex);
}

}  // namespace

void Map2::Set(int k, float a1, float a2, int ustride, int uo, float b1, float b2, int vstride, int vo,
               const float* p) {
    components = k;
    u1 = a1;
    u2 = a2;
    v1 = b1;
    v2 = b2;
    uorder = uo;
    vorder = vo;
    points.resize(static_cast<size_t>(uo) * vo * k);
    // Repacks the caller's strides into the fixed layout. With ustride 3, vstride 12, vo 4 and k
    // 3, point (1, 2) is read from p[27] and stored from points[18].
    for (int i = 0; i < uo; ++i)
        for (int j = 0; j < vo; ++j)
            for (int c = 0; c < k; ++c) points[(static_cast<size_t>(i) * vo + j) * k + c] = p[i * ustride + j * vstride + c];
}

void Map2::Evaluate(float u, float v, float* out) const {
    float bu[kMaxOrder], bv[kMaxOrder];
    // Brings u and v into 0..1 over the map's domain; glMap2f refuses equal ends, which would
    // divide by zero here.
    Bernstein(uorder, (u - u1) / (u2 - u1), bu);
    Bernstein(vorder, (v - v1) / (v2 - v1), bv);
    for (int c = 0; c < components; ++c) out[c] = 0;
    for (int i = 0; i < uorder; ++i) {
        for (int j = 0; j < vorder; ++j) {
            const float w = bu[i] * bv[j];
            const float* point = &points[(static_cast<size_t>(i) * vorder + j) * components];
            for (int c = 0; c < components; ++c) out[c] += w * point[c];
        }
    }
}

void ForgetEvaluators() { evaluators = Evaluators{}; }

}  // namespace gles

using gles::evaluators;

void glMap2f(GLenum target, GLfloat u1, GLfloat u2, GLint ustride, GLint uorder, GLfloat v1, GLfloat v2,
             GLint vstride, GLint vorder, const GLfloat* points) {
    // A refused call leaves the map set before it in place.
    if (uorder < 1 || vorder < 1 || uorder > gles::kMaxOrder || vorder > gles::kMaxOrder || u1 == u2 || v1 == v2)
        return;
    if (target == GL_MAP2_VERTEX_3)
        evaluators.vertex3.Set(3, u1, u2, ustride, uorder, v1, v2, vstride, vorder, points);
    else if (target == GL_MAP2_TEXTURE_COORD_2)
        evaluators.texture2.Set(2, u1, u2, ustride, uorder, v1, v2, vstride, vorder, points);
}

void glMapGrid2f(GLint un, GLfloat u1, GLfloat u2, GLint vn, GLfloat v1, GLfloat v2) {
    // EvalGridPoint divides by both counts.
    if (un < 1 || vn < 1) return;
    evaluators.un = un;
    evaluators.vn = vn;
    evaluators.u1 = u1;
    evaluators.u2 = u2;
    evaluators.v1 = v1;
    evaluators.v2 = v2;
}

void glEvalMesh2(GLenum mode, GLint i1, GLint i2, GLint j1, GLint j2) {
    if (!gles::Enabled(GL_MAP2_VERTEX_3) || !evaluators.vertex3.Defined()) return;
    std::vector<gles::Vertex>& strip = evaluators.strip;
    // The mesh's strips share all their state and GL draws a call's
    // primitives in order, so one draw gives the same picture as one a strip,
    // without a crossing into the browser's GL for each.
    std::vector<gles::Vertex>& mesh = evaluators.mesh;
    GLenum mesh_mode = GL_TRIANGLES;
    // Emptying strip after each assembly keeps the next row from being joined to the end of this
    // one.
    auto add = [&](GLenum primitive) {
        mesh_mode = gles::Assemble(primitive, strip, gles::FlatShading(), &mesh);
        strip.clear();
    };
    strip.clear();
    mesh.clear();
    switch (mode) {
        case GL_POINT:
            for (int j = j1; j <= j2; ++j)
                for (int i = i1; i <= i2; ++i) gles::EvalGridPoint(i, j);
            add(GL_POINTS);
            break;
        case GL_LINE:
            for (int j = j1; j <= j2; ++j) {
                for (int i = i1; i <= i2; ++i) gles::EvalGridPoint(i, j);
                add(GL_LINE_STRIP);
            }
            for (int i = i1; i <= i2; ++i) {
                for (int j = j1; j <= j2; ++j) gles::EvalGridPoint(i, j);
                add(GL_LINE_STRIP);
            }
            break;
        case GL_FILL:
            // Each strip zigzags between rows j and j + 1, so j stops one short of j2.
            for (int j = j1; j < j2; ++j) {
                for (int i = i1; i <= i2; ++i) {
                    gles::EvalGridPoint(i, j);
                    gles::EvalGridPoint(i, j + 1);
                }
                add(GL_QUAD_STRIP);
            }
            break;
        default:
            break;
    }
    gles::Draw(mesh_mode, mesh);
}
