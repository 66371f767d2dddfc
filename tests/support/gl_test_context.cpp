/*
 * Draws into a hidden GL window and reads pixels back once all drawing has finished.
 */
#include "support/gl_test_context.h"

#include <GL/gl.h>

GlTestContext::GlTestContext(int width, int height) : gl_("test", width, height), width_(width), height_(height) {
    if (gl_.ok()) glViewport(0, 0, width, height);
}

std::vector<uint8_t> GlTestContext::ReadPixels() const {
    std::vector<uint8_t> rgb(static_cast<size_t>(width_) * height_ * 3);
    glFinish();
    // At GL's default alignment of 4, a 2-pixel row of 6 bytes would be padded to 8.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

void GlTestContext::Pixel(int x, int y, uint8_t rgb[3]) const {
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
}
