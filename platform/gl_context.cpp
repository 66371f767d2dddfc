/*
 * Serves window device contexts and GL contexts through SDL. A device context is turned back into
 * its window before SDL is called. wglCreateContext records whether the window is double-buffered,
 * and SwapBuffers reads that to choose between swapping and finishing. wglMakeCurrent starts the
 * GL layer on a context; releasing or deleting the context stops it.
 */
#include "platform/gl_context.h"

#include <GL/gl.h>

#include <cstdio>

#include "platform/sdl_video.h"

void* GetDC(void* window) { return DeviceContextOf(window); }

int ReleaseDC(void* window, void* device_context) {
    return device_context && device_context == DeviceContextOf(window) ? 1 : 0;
}

int ChoosePixelFormat(void* device_context, const PIXELFORMATDESCRIPTOR* request) {
    if (!request || !WindowOfDeviceContext(device_context)) return 0;
    const uint32_t needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    // Colour bits and PFD_DOUBLEBUFFER are not compared, so a request differing there still gets
    // format 1. A depth of 16 fits, 24 gives 0.
    if ((request->dwFlags & needed) != needed || request->iPixelType != PFD_TYPE_RGBA ||
        request->iLayerType != PFD_MAIN_PLANE || request->cDepthBits > 16 || request->cStencilBits > 0)
        return 0;
    return 1;
}

bool SetPixelFormat(void* device_context, int format, const PIXELFORMATDESCRIPTOR* request) {
    return format == 1 && ChoosePixelFormat(device_context, request) == 1;
}

void* wglCreateContext(void* device_context) {
    void* window = WindowOfDeviceContext(device_context);
    if (!window) return nullptr;
    SDL_GLContext context = SDL_GL_CreateContext(SdlWindowOf(window));
    if (!context) {
        std::fprintf(stderr, "wglCreateContext: %s\n", SDL_GetError());
        return nullptr;
    }
    PaceFramesByDisplay();
    // SDL's offscreen driver draws into a single buffer.
    int double_buffered = 0;
    // Asked after creation, when SDL can report what the context really got.
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &double_buffered);
    SetDoubleBuffered(window, double_buffered != 0);
    return context;
}

bool wglMakeCurrent(void* device_context, void* gl_context) {
    if (!gl_context) StopGlLayer(nullptr);
    void* window = WindowOfDeviceContext(device_context);
    if (!window) return gl_context == nullptr;
    // The layer starts once the context is current, and its failure fails the call.
    if (SDL_GL_MakeCurrent(SdlWindowOf(window), gl_context) == 0) return !gl_context || StartGlLayer(gl_context);
    std::fprintf(stderr, "wglMakeCurrent: %s\n", SDL_GetError());
    return false;
}

bool wglDeleteContext(void* gl_context) {
    if (!gl_context) return false;
    // The layer stops while the context still exists.
    StopGlLayer(gl_context);
    SDL_GL_DeleteContext(gl_context);
    return true;
}

bool SwapBuffers(void* device_context) {
    void* window = WindowOfDeviceContext(device_context);
    if (!window) return false;
    // A single buffer has nothing to swap, so glFinish waits until the drawing is done.
    if (IsDoubleBuffered(window))
        SDL_GL_SwapWindow(SdlWindowOf(window));
    else
        glFinish();
    AwaitNextFrame();
    return true;
}
