/*
 * Brings up an offscreen GLES 2 context in a fixed order: display, configuration, pbuffer,
 * context, then the GL 1.1 layer on top. The first step that fails leaves its reason in error_ and
 * ends the constructor, and an empty error_ means success. Handles are stored as soon as they are
 * valid, so the destructor can release a half-built object.
 */
#include "harness/es_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "platform/gl_es/api.h"

namespace {

void* Lookup(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

}  // namespace

EsContext::EsContext(int width, int height) {
    // An extension function, so it has to be looked up at run time; a null result is treated as no
    // display.
    auto get_platform_display =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = get_platform_display
                             ? get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                             : EGL_NO_DISPLAY;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        error_ = "no surfaceless EGL display";
        return;
    }
    display_ = display;
    const EGLint config_wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_DEPTH_SIZE, 16,
                                    EGL_NONE};
    EGLConfig config;
    EGLint configs = 0;
    // eglChooseConfig can succeed with no match, so the count is checked too. The sizes asked for
    // are minimums.
    if (!eglChooseConfig(display, config_wanted, &config, 1, &configs) || configs < 1) {
        error_ = "no EGL configuration for GLES 2 with a depth buffer";
        return;
    }
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, size);
    if (surface == EGL_NO_SURFACE) {
        error_ = "no EGL pbuffer";
        return;
    }
    surface_ = surface;
    // Selects the API that eglCreateContext works for, so it comes before that call.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
    if (context == EGL_NO_CONTEXT) {
        error_ = "no GLES 2 context";
        return;
    }
    context_ = context;
    if (!eglMakeCurrent(display, surface, surface, context)) {
        error_ = "the GLES 2 context cannot be made current";
        return;
    }
    const char* missing = nullptr;
    // Runs last, with the context current. On failure `missing` must have been set, since a null
    // pointer cannot be appended to the message.
    if (!LoadEsApi(Lookup, &missing)) error_ = std::string("the GL 1.1 layer cannot start: ") + missing;
}

EsContext::~EsContext() {
    if (!display_) return;
    // EGL puts off destroying a context or surface that is still current, so both are released
    // first.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display_, context_);
    if (surface_) eglDestroySurface(display_, surface_);
    eglTerminate(display_);
}
