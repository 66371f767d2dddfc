/*
 * Float pictures and single-channel masks for drawing with soft edges. Shapes are turned into
 * coverage values, painted on a Canvas or gathered in a Mask, which can then be blurred, widened
 * or made into a picture. Writes outside the bounds are dropped and mask reads there give 0, so
 * shapes may hang over an edge.
 */
#include "content/canvas.h"

#include <algorithm>
#include <cmath>

Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
Rgb Mix(Rgb a, Rgb b, float t) { return a * (1.0f - t) + b * t; }

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

float Coverage(float distance) { return Clamp01(0.5f - distance); }

// The edges must differ, since their difference is the divisor.
float SmoothStep(float edge0, float edge1, float v) {
    float t = Clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

Canvas::Canvas(int w, int h, Rgb fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

void Canvas::Paint(int x, int y, Rgb color, float coverage) {
    if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0) return;
    Rgb& p = At(x, y);
    p = Mix(p, color, Clamp01(coverage));
}

void Canvas::Add(int x, int y, Rgb color) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    Rgb& p = At(x, y);
    // Sums may pass 1; they are clamped only in ToByte, so further light still adds up correctly.
    p = p + color;
}

static uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

std::vector<uint8_t> Canvas::ToBytes() const {
    std::vector<uint8_t> out;
    out.reserve(pixels.size() * 3);
    for (const Rgb& p : pixels) {
        out.push_back(ToByte(p.r));
        out.push_back(ToByte(p.g));
        out.push_back(ToByte(p.b));
    }
    return out;
}

Mask::Mask(int w, int h) : width(w), height(h), values(static_cast<size_t>(w) * h, 0.0f) {}

float Mask::Sample(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
    return At(x, y);
}

void Mask::Max(int x, int y, float v) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    float& m = At(x, y);
    // Keeping the larger value stops overlapping stamps from adding up past full.
    m = std::max(m, v);
}

void Mask::Stamp(const Mask& other, int left, int top) {
    for (int y = 0; y < other.height; ++y)
        for (int x = 0; x < other.width; ++x) Max(left + x, top + y, other.At(x, y));
}

static Mask BoxPass(const Mask& in, int radius, bool horizontal) {
    Mask out(in.width, in.height);
    int span = 2 * radius + 1;
    for (int y = 0; y < in.height; ++y) {
        for (int x = 0; x < in.width; ++x) {
            float sum = 0;
            for (int k = -radius; k <= radius; ++k)
                sum += horizontal ? in.Sample(x + k, y) : in.Sample(x, y + k);
            // Always divides by the full span, so a mask fades at its borders: with radius 1, a
            // row of ones gives 2/3 at its ends.
            out.At(x, y) = sum / span;
        }
    }
    return out;
}

Mask Blur(const Mask& mask, int radius) {
    Mask m = mask;
    // Three rounds of box blur come close to a Gaussian and spread a value up to 3 * radius pixels
    // along each axis.
    for (int i = 0; i < 3; ++i) m = BoxPass(BoxPass(m, radius, true), radius, false);
    return m;
}

Mask Dilate(const Mask& mask, int radius) {
    Mask out(mask.width, mask.height);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            float best = 0;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                    // Weights the neighbour by a soft-edged disc: for radius 2, offset (1, 1)
                    // counts fully, (2, 0) half and (2, 2) not at all.
                    float v = mask.Sample(x + dx, y + dy) * Coverage(d - radius);
                    best = std::max(best, v);
                }
            out.At(x, y) = best;
        }
    return out;
}

Canvas MaskPicture(const Mask& silhouette) {
    Canvas c(silhouette.width, silhouette.height);
    for (size_t i = 0; i < c.pixels.size(); ++i) {
        // Inverted: a full mask value becomes black, an empty one white.
        float v = 1.0f - Clamp01(silhouette.values[i]);
        c.pixels[i] = {v, v, v};
    }
    return c;
}
