#pragma once
// A picture being drawn: linear float RGB, top row first, with the small
// set of operations every generator shares. Shapes are drawn through their
// signed distance so edges come out anti-aliased the same way everywhere.
#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb {
    float r = 0, g = 0, b = 0;
};

Rgb operator+(Rgb a, Rgb b);
Rgb operator*(Rgb a, float k);
Rgb Mix(Rgb a, Rgb b, float t);

// Coverage of a shape at a pixel whose centre lies `distance` pixels outside
// it (negative inside), with an edge one pixel wide.
float Coverage(float distance);
float Clamp01(float v);
float SmoothStep(float edge0, float edge1, float v);

struct Canvas {
    Canvas(int width, int height, Rgb fill = {});

    int width;
    int height;
    std::vector<Rgb> pixels;

    Rgb& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Rgb& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

    // Lays `color` over the picture with the given coverage (0..1) per pixel.
    void Paint(int x, int y, Rgb color, float coverage);
    void Add(int x, int y, Rgb color);

    // 8-bit RGB, top row first.
    std::vector<uint8_t> ToBytes() const;
};

// A single-channel coverage map (silhouettes, glyphs), top row first.
struct Mask {
    Mask(int width, int height);

    int width;
    int height;
    std::vector<float> values;

    float& At(int x, int y) { return values[static_cast<size_t>(y) * width + x]; }
    float At(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
    float Sample(int x, int y) const;
    void Max(int x, int y, float v);
    void Stamp(const Mask& other, int left, int top);
};

// Soft glow: a box blur of the given radius repeated three times, which is
// close to a gaussian and keeps generators fast.
Mask Blur(const Mask& mask, int radius);
// Grows the covered area by `radius` pixels (for masks that must hide glows).
Mask Dilate(const Mask& mask, int radius);

// The picture's mask: white where the frame stays, black under the silhouette.
Canvas MaskPicture(const Mask& silhouette);
