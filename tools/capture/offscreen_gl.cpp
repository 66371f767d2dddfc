#include "tools/capture/offscreen_gl.h"

#include <SDL.h>
#include <GL/gl.h>

#include <cstdlib>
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

OffscreenGl::OffscreenGl(int width, int height) : width_(width), height_(height) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr)
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("no video driver: ") + SDL_GetError();
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_Window* window = SDL_CreateWindow("tarnwick-capture", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        error_ = std::string("no GL window: ") + SDL_GetError();
        return;
    }
    window_ = window;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error_ = std::string("no GL context: ") + SDL_GetError();
        return;
    }
    context_ = context;
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(0);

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

OffscreenGl::~OffscreenGl() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void OffscreenGl::DrawOnlyCaptureCorner(bool only) {
    if (only) {
        glScissor(0, 0, kCaptureWidth, kCaptureHeight);
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void OffscreenGl::Swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

void OffscreenGl::ReadFrame(std::vector<uint8_t>* rgb) {
    const size_t row = static_cast<size_t>(width_) * 3;
    bottom_first_.resize(row * height_);
    rgb->resize(row * height_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, bottom_first_.data());
    for (int y = 0; y < height_; ++y)
        std::memcpy(rgb->data() + row * y, bottom_first_.data() + row * (height_ - 1 - y), row);
}
