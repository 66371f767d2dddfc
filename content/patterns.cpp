/*
 * Computes square textures by calling a colour function once per pixel. Each pattern hands a
 * lambda to Shade, and most of the tone passes through Ember, which turns a brightness of 0 to 1
 * into a colour. Opposite edges are made to meet by wrapping lattice indices before they are
 * hashed, by measuring offsets on a ring, and by using waves with whole cycles per tile. The seeds
 * are constants and no state is kept between calls, so a pattern does not depend on what was drawn
 * before it.
 */
#include "content/patterns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kSize = 256;
constexpr float kTau = 6.28318530718f;

// Relies on unsigned arithmetic wrapping. The constant added to b keeps an all-zero input from
// hashing to zero.
uint32_t Hash(uint32_t a, uint32_t b, uint32_t seed) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Keeps 24 bits, which a float holds exactly, so the result stays below 1.
float Hash01(uint32_t a, uint32_t b, uint32_t seed) { return (Hash(a, b, seed) & 0xFFFFFF) / 16777216.0f; }

// The second modulo is for negative v, where % gives a negative remainder: -1 on a ring of 16
// becomes 15.
int Wrap(int v, int n) { return ((v % n) + n) % n; }

// Shortest offset on a ring of `period` pixels.
float WrapDelta(float d, float period) { return d - period * std::round(d / period); }

// Projects the point onto the segment and clamps to its ends, so caps are round. The two ends must
// differ, or the division is by zero.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    float vx = bx - ax, vy = by - ay;
    float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    return std::hypot(px - ax - t * vx, py - ay - t * vy);
}

// Smooth value noise on a lattice of `cells` per tile, so it wraps.
float TileNoise(float u, float v, int cells, uint32_t seed) {
    float x = u * cells, y = v * cells;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    // Easing gives zero slope at the lattice lines, which would otherwise show as creases.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    // With 32 cells, the corner to the right of cell 31 is index 32 and reads index 0, the value
    // the left edge starts from.
    auto at = [&](int i, int j) { return Hash01(Wrap(i, cells), Wrap(j, cells), seed); };
    float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

// f receives pixel centres, 0.5 to 255.5, so the step across the tile edge is the same one pixel
// as inside.
template <typename F>
Canvas Shade(F f) {
    Canvas c(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) c.At(x, y) = f(x + 0.5f, y + 0.5f);
    return c;
}

}  // namespace

Rgb Ember(float t) {
    t = Clamp01(t);
    return {std::pow(t, 0.85f), 0.62f * std::pow(t, 2.4f), 0.45f * std::pow(t, 3.6f)};
}

// Rings around a centre built from plane waves of one integer frequency in
// several directions, so they repeat exactly with the tile.
float PeriodicRings(float u, float v, float cu, float cv, const int (*waves)[2], int count) {
    // All the waves peak together at (cu, cv), so the average is exactly 1 there and falls away in
    // rings. The wave components must be integers for the tile to repeat, and count must not be
    // zero.
    float sum = 0;
    for (int i = 0; i < count; ++i) sum += std::cos(kTau * (waves[i][0] * (u - cu) + waves[i][1] * (v - cv)));
    return sum / count;
}

Canvas BackdropPattern() {
    // Within a table every vector has the same length, squared 25, 50 and 100 in turn, so its
    // waves share one wavelength. Opposite directions are left out because cosine would only
    // repeat them.
    static const int five[6][2] = {{5, 0}, {0, 5}, {3, 4}, {4, 3}, {-3, 4}, {-4, 3}};
    static const int root50[6][2] = {{7, 1}, {1, 7}, {5, 5}, {-1, 7}, {-7, 1}, {-5, 5}};
    static const int ten[6][2] = {{10, 0}, {0, 10}, {6, 8}, {8, 6}, {-6, 8}, {-8, 6}};
    return Shade([&](float x, float y) {
        float u = x / kSize, v = y / kSize;
        float rings = PeriodicRings(u, v, 0.3f, 0.35f, five, 6) + PeriodicRings(u, v, 0.8f, 0.75f, root50, 6);
        float plasma = std::sin(kTau * (u + v)) * std::cos(kTau * (u - v));
        float fine = PeriodicRings(u, v, 0.55f, 0.1f, ten, 6);
        float t = 0.45f + 0.45f * rings + 0.2f * plasma + 0.18f * fine;
        return Ember(SmoothStep(0.05f, 1.1f, t));
    });
}

Canvas GridPattern() {
    constexpr float cell = 32, half_width = 2.4f;
    return Shade([&](float x, float y) {
        // Lines sit on multiples of 32, including the tile edge, where each half of the line is
        // drawn on its own side.
        float dx = std::fabs(WrapDelta(x, cell)), dy = std::fabs(WrapDelta(y, cell));
        float d = std::min(dx, dy);
        float fine = std::min(std::fabs(WrapDelta(x, cell / 4)), std::fabs(WrapDelta(y, cell / 4)));
        float line = Coverage(d - half_width);
        // The max holds the glow at full strength under the line; 5 pixels outside it is down to
        // about 37%.
        float glow = std::exp(-std::max(0.0f, d - half_width) / 5.0f);
        float node = std::exp(-std::hypot(dx, dy) / 6.0f);
        Rgb base{0.05f, 0.008f, 0.006f};
        base = base + Rgb{0.07f, 0.01f, 0.0f} * Coverage(fine - 0.5f);
        Rgb c = base + Rgb{0.55f, 0.06f, 0.03f} * glow + Rgb{0.5f, 0.2f, 0.1f} * node;
        return Mix(c, Rgb{1.0f, 0.88f, 0.8f}, line);
    });
}

Canvas CircuitPattern() {
    constexpr int nodes = 16;
    constexpr float step = static_cast<float>(kSize) / nodes;
    // Each node owns only its links to the right and downwards. Links to the left and upwards
    // belong to the neighbours, so they are asked for at i - 1 and j - 1.
    auto right = [](int i, int j) { return Hash01(Wrap(i, nodes), Wrap(j, nodes), 11) < 0.55f; };
    auto down = [](int i, int j) { return Hash01(Wrap(i, nodes), Wrap(j, nodes), 23) < 0.45f; };
    return Shade([&](float x, float y) {
        int ci = static_cast<int>(x / step), cj = static_cast<int>(y / step);
        float trace = 1e9f, pad = 1e9f;
        // Traces and pads of nodes outside this block are at least 8 pixels away, beyond the reach
        // of the line and ring widths below.
        for (int j = cj - 1; j <= cj + 1; ++j)
            for (int i = ci - 1; i <= ci + 1; ++i) {
                float nx = (i + 0.5f) * step, ny = (j + 0.5f) * step;
                if (right(i, j)) trace = std::min(trace, SegmentDistance(x, y, nx, ny, nx + step, ny));
                if (down(i, j)) trace = std::min(trace, SegmentDistance(x, y, nx, ny, nx, ny + step));
                int degree = right(i, j) + down(i, j) + right(i - 1, j) + down(i, j - 1);
                // A loose end always gets a pad, a junction of three or four links gets one half
                // the time, and straight runs, bends and isolated nodes get none.
                if (degree == 1 || (degree > 2 && Hash01(Wrap(i, nodes), Wrap(j, nodes), 37) < 0.5f))
                    pad = std::min(pad, std::hypot(x - nx, y - ny));
            }
        float hatch = Coverage(std::fabs(WrapDelta(x + y, 6.0f)) - 0.6f);
        float grain = TileNoise(x / kSize, y / kSize, 32, 5);
        Rgb c{0.06f + 0.05f * grain, 0.01f, 0.008f};
        c = c + Rgb{0.1f, 0.015f, 0.01f} * hatch;
        c = c + Rgb{0.35f, 0.03f, 0.02f} * std::exp(-std::max(0.0f, trace - 1.5f) / 2.5f);
        c = Mix(c, Ember(0.9f), Coverage(trace - 1.4f));
        // The ring spans radii 2.3 to 4.9. It is painted after the traces and the dark hole after
        // the ring, so no trace shows inside a pad.
        float ring = std::fabs(pad - 3.6f);
        c = Mix(c, Ember(1.0f), Coverage(ring - 1.3f));
        c = Mix(c, Rgb{0.02f, 0, 0}, Coverage(pad - 2.0f));
        return c;
    });
}

Canvas BrickPattern() {
    constexpr float brick_w = 64, brick_h = 32, mortar = 2.0f;
    return Shade([&](float x, float y) {
        int row = static_cast<int>(y / brick_h);
        float offset = (row % 2) ? brick_w / 2 : 0;
        float bx = x + offset;
        // In shifted rows bx runs past the tile: at x = 240 it is 272, column 4, which wraps to 0.
        // The brick cut by the edge thus has one tone on both sides.
        int col = Wrap(static_cast<int>(std::floor(bx / brick_w)), static_cast<int>(kSize / brick_w));
        float lx = std::fmod(bx, brick_w), ly = y - row * brick_h;
        // Positive inside the brick and negative in the mortar, the reverse of what Coverage is
        // given elsewhere, hence the sign change below.
        float edge = std::min(std::min(lx, brick_w - lx), std::min(ly, brick_h - ly)) - mortar;
        float face = Coverage(-edge);
        float tone = 0.45f + 0.35f * Hash01(col, row, 3);
        float bevel = Clamp01(1.0f - edge / 5.0f);
        // The diagonals from the corners split the face, with the top and left parts lit and the
        // others shaded. At lx 30, ly 4 the edge is 2, the bevel 0.6 and the tone rises by 0.21.
        float light = (ly < brick_h / 2 && ly < lx && ly < brick_w - lx) || (lx < ly && lx < brick_h - ly) ? 0.35f : -0.3f;
        float grain = TileNoise(x / kSize, y / kSize, 64, 9) - 0.5f;
        float t = tone + light * bevel + 0.2f * grain;
        return Mix(Rgb{0.015f, 0.0f, 0.0f}, Ember(t), face);
    });
}

Canvas WavePattern() {
    return Shade([&](float x, float y) {
        float u = x / kSize, v = y / kSize;
        // Across the tile the phase grows by exactly 6 and both warps complete whole cycles, so
        // the bands meet at the edges.
        float phase = 6 * u + 0.6f * std::sin(kTau * 2 * v) + 0.25f * std::sin(kTau * (3 * v + u));
        float band = 0.5f + 0.5f * std::sin(kTau * phase);
        float crest = SmoothStep(0.55f, 0.95f, band);
        float trough = 0.25f * (0.5f + 0.5f * std::cos(kTau * 2 * (u + v)));
        return Ember(0.12f + trough * (1 - crest) + 0.8f * crest);
    });
}

Canvas DotPattern() {
    constexpr float pitch = 16;
    return Shade([&](float x, float y) {
        // Size is worked out at the dot's centre, not at the pixel, so a dot stays round. Its
        // radius runs from 1.5 to 7, under half the pitch, so neighbours never touch.
        float cx = (std::floor(x / pitch) + 0.5f) * pitch, cy = (std::floor(y / pitch) + 0.5f) * pitch;
        float u = cx / kSize, v = cy / kSize;
        float size = 0.5f + 0.5f * std::sin(kTau * (u + v)) * std::cos(kTau * (u - 2 * v));
        float radius = 1.5f + 5.5f * size;
        float d = std::hypot(x - cx, y - cy) - radius;
        Rgb base = Ember(0.08f + 0.1f * (1 - size));
        return Mix(base, Ember(0.45f + 0.55f * size), Coverage(d));
    });
}

Canvas WallPattern() {
    constexpr float panel = 128, seam = 3;
    return Shade([&](float x, float y) {
        float lx = std::fmod(x, panel), ly = std::fmod(y, panel);
        int pi = static_cast<int>(x / panel), pj = static_cast<int>(y / panel);
        float edge = std::min(std::min(lx, panel - lx), std::min(ly, panel - ly)) - seam;
        float bevel = Clamp01(1.0f - edge / 6.0f);
        float lit = (lx + ly < panel) ? 0.25f : -0.25f;
        float grain = TileNoise(x / kSize, y / kSize, 64, 13);
        float t = 0.3f + 0.08f * grain + lit * bevel;
        if ((pi + pj) % 2 == 0) {
            // vent slots across the middle of every other panel
            float slot_y = std::fabs(WrapDelta(ly - panel / 2, 12.0f));
            bool in_band = std::fabs(ly - panel / 2) < 30 && std::fabs(lx - panel / 2) < 40;
            // Mix is used on colours here, so the single tone travels in the red channel.
            if (in_band) t = Mix(Rgb{t, 0, 0}, Rgb{0.04f, 0, 0}, Coverage(slot_y - 3.0f)).r;
        } else {
            // Diagonal stripes 10 pixels wide, one every 24, limited to a band 28 pixels high.
            float stripe = std::fabs(WrapDelta(lx - ly, 24.0f));
            if (std::fabs(ly - panel / 2) < 14) t = Mix(Rgb{t, 0, 0}, Rgb{0.55f, 0, 0}, Coverage(stripe - 5.0f)).r;
        }
        float rivet = 1e9f;
        for (float rx : {12.0f, panel - 12.0f})
            for (float ry : {12.0f, panel - 12.0f}) rivet = std::min(rivet, std::hypot(lx - rx, ly - ry));
        Rgb c = Mix(Rgb{0.01f, 0, 0}, Ember(t), Coverage(-edge));
        c = Mix(c, Ember(0.75f), Coverage(rivet - 3.5f));
        return c;
    });
}

Canvas CellPattern() {
    constexpr int cells = 8;
    constexpr float pitch = static_cast<float>(kSize) / cells;
    std::vector<float> px, py;
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            // Odd rows shift by half a pitch, and the even number of rows keeps that alternation
            // across the seam. Points may land slightly outside the tile, which is harmless
            // because distances to them are wrapped.
            px.push_back((i + 0.5f * (j % 2) + 0.5f + 0.3f * (Hash01(i, j, 41) - 0.5f)) * pitch);
            py.push_back((j + 0.3f * (Hash01(i, j, 43) - 0.5f)) * pitch);
        }
    return Shade([&](float x, float y) {
        float f1 = 1e9f, f2 = 1e9f;
        size_t nearest = 0;
        for (size_t k = 0; k < px.size(); ++k) {
            float d = std::hypot(WrapDelta(x - px[k], kSize), WrapDelta(y - py[k], kSize));
            if (d < f1) {
                // The old nearest distance has to move to second place before it is overwritten.
                f2 = f1;
                f1 = d;
                nearest = k;
            } else if (d < f2) {
                f2 = d;
            }
        }
        // Zero where two cells meet and growing inwards: distances of 10 and 14 give 2. The last
        // line of this function turns values under about 1.2 into a dark gap.
        float border = (f2 - f1) * 0.5f;
        float rim = std::exp(-border / 3.0f);
        float core = Clamp01(1.0f - f1 / (pitch * 0.7f));
        float tone = 0.2f + 0.25f * Hash01(static_cast<uint32_t>(nearest), 0, 47);
        Rgb c = Ember(tone * core + 0.08f) + Ember(1.0f) * rim * 0.9f;
        return Mix(Rgb{0, 0, 0}, c, Coverage(1.2f - border));
    });
}
