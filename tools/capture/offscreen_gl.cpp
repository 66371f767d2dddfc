#include "tools/capture/offscreen_gl.h"

#include <GL/gl.h>

#include <cstring>

namespace {

// The show sets its viewport to 800 x 600 itself (after drawing the star into
// the capture corner); in a frame of another size that means the 4:3 box.
GLint box_x = 0, box_y = 0;
GLsizei box_width = 800, box_height = 600;

constexpr int kCaptureWidth = 128;
constexpr int kCaptureHeight = 96;

}  // namespace

extern "C" void __real_glViewport(GLint x, GLint y, GLsizei width, GLsizei height);

// The capture program links with --wrap=glViewport, so the show's calls come here.
extern "C" void __wrap_glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (x == 0 && y == 0 && width == 800 && height == 600)
        __real_glViewport(box_x, box_y, box_width, box_height);
    else
        __real_glViewport(x, y, width, height);
}

OffscreenGl::OffscreenGl(int width, int height) : gl_("tarnwick-capture", width, height), width_(width), height_(height) {
    if (!gl_.ok()) return;

    // The largest 4:3 box that fits, centred.
    if (static_cast<int64_t>(width) * 3 >= static_cast<int64_t>(height) * 4) {
        box_height = height;
        box_width = height * 4 / 3;
    } else {
        box_width = width;
        box_height = width * 3 / 4;
    }
    box_x = (width - box_width) / 2;
    box_y = (height - box_height) / 2;
}

void OffscreenGl::DrawOnlyCaptureCorner(bool only) {
    if (only) {
        glScissor(0, 0, kCaptureWidth, kCaptureHeight);
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void OffscreenGl::Swap() { gl_.Swap(); }

void OffscreenGl::ReadFrame(std::vector<uint8_t>* rgb) {
    const size_t row = static_cast<size_t>(width_) * 3;
    bottom_first_.resize(row * height_);
    rgb->resize(row * height_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, bottom_first_.data());
    for (int y = 0; y < height_; ++y)
        std::memcpy(rgb->data() + row * y, bottom_first_.data() + row * (height_ - 1 - y), row);
}
