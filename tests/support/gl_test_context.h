#pragma once
// A real OpenGL context for tests that draw: Mesa's software rasteriser under
// Xvfb, or SDL's offscreen driver when no display is set. The window is hidden
// and sized 800 x 600 like the show's.
#include <cstdint>
#include <vector>

class GlTestContext {
public:
    explicit GlTestContext(int width = 800, int height = 600);
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    bool ok() const { return context_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Reads the colour buffer back as RGB rows, bottom row first (GL's order).
    std::vector<uint8_t> ReadPixels() const;
    // The RGB of one pixel, x from the left and y from the bottom.
    void Pixel(int x, int y, uint8_t rgb[3]) const;

private:
    void* window_ = nullptr;
    void* context_ = nullptr;
    int width_;
    int height_;
};
