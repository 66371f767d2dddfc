#pragma once
// A real OpenGL context for tests that draw: Mesa's software rasteriser under
// Xvfb, or SDL's offscreen driver when no display is set. The window is hidden
// and sized 800 x 600 like the show's, and the viewport covers it.
#include <cstdint>
#include <vector>

#include "harness/hidden_gl.h"

class GlTestContext {
public:
    explicit GlTestContext(int width = 800, int height = 600);

    bool ok() const { return gl_.ok(); }
    int width() const { return width_; }
    int height() const { return height_; }
    // Reads the colour buffer back as RGB rows, bottom row first (GL's order).
    std::vector<uint8_t> ReadPixels() const;
    // The RGB of one pixel, x from the left and y from the bottom.
    void Pixel(int x, int y, uint8_t rgb[3]) const;

private:
    HiddenGl gl_;
    int width_;
    int height_;
};
