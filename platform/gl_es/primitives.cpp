/*
 * Turns vertices given in any of GL 1.1's ten primitive modes into separate points, lines or
 * triangles, repeating those that neighbours share. Assemble walks the input by mode and passes
 * index groups to an Output, which appends copies to the caller's vector without clearing it. The
 * returned mode is the one to draw the result with.
 */
#include "platform/gl_es/primitives.h"

#include <cstring>

namespace gles {
namespace {

class Output {
public:
    Output(const std::vector<Vertex>& in, bool flat, std::vector<Vertex>* out) : in_(in), flat_(flat), out_(out) {}

    // One primitive from the vertices at `indices`, coloured by `provoking` when flat.
    void Add(std::initializer_list<size_t> indices, size_t provoking) {
        for (size_t i : indices) {
            out_->push_back(in_[i]);
            // Only the appended copy is recoloured, so a vertex shared with the next primitive
            // still has its own colour there.
            if (flat_) std::memcpy(out_->back().color, in_[provoking].color, sizeof out_->back().color);
        }
    }

private:
    const std::vector<Vertex>& in_;
    bool flat_;
    std::vector<Vertex>* out_;
};

}  // namespace

GLenum Assemble(GLenum mode, const std::vector<Vertex>& in, bool flat, std::vector<Vertex>* out) {
    Output o(in, flat, out);
    const size_t n = in.size();
    switch (mode) {
        case GL_POINTS:
            for (size_t i = 0; i < n; ++i) o.Add({i}, i);
            return GL_POINTS;
        case GL_LINES:
            // Testing i + 1 < n rather than i < n - 1 keeps an empty input from wrapping the
            // unsigned count.
            for (size_t i = 0; i + 1 < n; i += 2) o.Add({i, i + 1}, i + 1);
            return GL_LINES;
        case GL_LINE_STRIP:
        case GL_LINE_LOOP:
            for (size_t i = 0; i + 1 < n; ++i) o.Add({i, i + 1}, i + 1);
            // Two vertices already gave their one segment, so only three or more get a closing
            // one.
            if (mode == GL_LINE_LOOP && n > 2) o.Add({n - 1, 0}, 0);
            return GL_LINES;
        case GL_TRIANGLES:
            for (size_t i = 0; i + 2 < n; i += 3) o.Add({i, i + 1, i + 2}, i + 2);
            return GL_TRIANGLES;
        case GL_TRIANGLE_STRIP:
            // Every other triangle reversed, so that all keep the strip's winding.
            for (size_t i = 0; i + 2 < n; ++i) {
                if (i % 2 == 0)
                    o.Add({i, i + 1, i + 2}, i + 2);
                else
                    o.Add({i + 1, i, i + 2}, i + 2);
            }
            return GL_TRIANGLES;
        case GL_TRIANGLE_FAN:
            for (size_t i = 1; i + 1 < n; ++i) o.Add({0, i, i + 1}, i + 1);
            return GL_TRIANGLES;
        case GL_QUADS:
            // Split on the diagonal through the provoking fourth vertex.
            for (size_t i = 0; i + 3 < n; i += 4) {
                o.Add({i, i + 1, i + 3}, i + 3);
                o.Add({i + 1, i + 2, i + 3}, i + 3);
            }
            return GL_TRIANGLES;
        case GL_QUAD_STRIP:
            // Quad k runs 2k, 2k+1, 2k+3, 2k+2 around its edge.
            for (size_t i = 0; i + 3 < n; i += 2) {
                // With i = 0 this gives 0, 1, 2 and 1, 3, 2, both coloured by vertex 3.
                o.Add({i, i + 1, i + 2}, i + 3);
                o.Add({i + 1, i + 3, i + 2}, i + 3);
            }
            return GL_TRIANGLES;
        case GL_POLYGON:
            // Fanned like GL_TRIANGLE_FAN, but a flat polygon takes its first vertex's colour.
            for (size_t i = 1; i + 1 < n; ++i) o.Add({0, i, i + 1}, 0);
            return GL_TRIANGLES;
        default:
            return GL_TRIANGLES;
    }
}

}  // namespace gles
