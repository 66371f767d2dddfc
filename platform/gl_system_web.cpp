#include <emscripten.h>
#include <emscripten/html5_webgl.h>

#include <GL/gl.h>

#include <cstdio>

#include "platform/gl_es/api.h"
#include "platform/sdl_video.h"

namespace {
void* started_for = nullptr;
}  // namespace

// WebGL 1 is GLES 2, on which the layer draws the show's GL 1.1.
void AskForShowsGl() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
}

bool StartGlLayer(void* gl_context) {
    if (gl_context == started_for) return true;
    const char* missing = nullptr;
    if (LoadEsApi(emscripten_webgl_get_proc_address, &missing)) {
        started_for = gl_context;
        return true;
    }
    std::fprintf(stderr, "the GL 1.1 layer cannot start: %s\n", missing ? missing : "");
    return false;
}

void StopGlLayer(void* gl_context) {
    if (gl_context && gl_context != started_for) return;
    es = EsApi{};
    started_for = nullptr;
}

// The browser's animation frames pace the show (AwaitNextFrame).
void PaceFramesByDisplay() {}

// The show ends by exit(), which unwinds by throwing out of the frame it ends
// in. Caught here, it goes no further: left to reach the browser, Firefox
// reports it as the page's error even where the page prevents that.
EM_JS(void, AwaitAnimationFrame, (), {
    Asyncify.handleSleep((wakeUp) => requestAnimationFrame(() => {
        Module["page"].frameShown();
        try {
            wakeUp();
        } catch (e) {
            if (!(e instanceof ExitStatus)) throw e;
        }
    }));
});

// A page's frame is shown once the page hands control back to the browser:
// the show waits there for the browser's next frame, which also paces it.
// The layer may still hold some of the frame's draws back.
void AwaitNextFrame() {
    if (started_for) glFlush();
    AwaitAnimationFrame();
}
