/*
 * Brings up SDL video, a hidden window and a GL context in turn, and stops at the first step that
 * fails, leaving the reason in error_. Only the last step makes ok() true, and Swap relies on the
 * window, so check ok() before drawing.
 */
#include "harness/hidden_gl.h"

#include <SDL.h>

#include <cstdlib>

HiddenGl::HiddenGl(const char* title, int width, int height) {
    // Set before the video subsystem starts, which is when SDL picks its driver; a driver the
    // caller has already chosen is kept.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr)
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // SDL would turn SIGINT and SIGTERM into events that nothing here reads,
    // and the program could then be stopped only by force.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("no video driver: ") + SDL_GetError();
        return;
    }
    // Attributes affect only windows and contexts created after them.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        error_ = std::string("no GL window: ") + SDL_GetError();
        return;
    }
    // Kept before the context is tried, so that the destructor still destroys the window if that
    // fails.
    window_ = window;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error_ = std::string("no GL context: ") + SDL_GetError();
        return;
    }
    context_ = context;
    SDL_GL_MakeCurrent(window, context);
    // Swaps do not wait for the display's refresh.
    SDL_GL_SetSwapInterval(0);
}

HiddenGl::~HiddenGl() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void HiddenGl::Swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }
