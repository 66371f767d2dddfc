/*
 * Draws into a hidden window and reads its frames back as tightly packed RGB, turned top row
 * first.
 */
#include "harness/offscreen_gl.h"

#include <GL/gl.h>

#include <cstring>

#include "diag/display.h"

OffscreenGl::OffscreenGl(int width, int height) : gl_("tarnwick-capture", width, height), width_(width), height_(height) {
    if (gl_.ok()) SetShowView(width, height);
}

void OffscreenGl::Swap() { gl_.Swap(); }

void OffscreenGl::ReadFrame(std::vector<uint8_t>* rgb) {
    const size_t row = static_cast<size_t>(width_) * 3;
    bottom_first_.resize(row * height_);
    rgb->resize(row * height_);
    // The default alignment of 4 would pad rows: at width 801, 2403 bytes become 2404, overrunning
    // the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, bottom_first_.data());
    for (int y = 0; y < height_; ++y)
        std::memcpy(rgb->data() + row * y, bottom_first_.data() + row * (height_ - 1 - y), row);
}
