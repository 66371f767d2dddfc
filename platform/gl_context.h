#pragma once
// Device contexts, pixel formats and GL contexts of windows.
#include <cstdint>

constexpr uint32_t PFD_DOUBLEBUFFER = 0x01;
constexpr uint32_t PFD_DRAW_TO_WINDOW = 0x04;
constexpr uint32_t PFD_SUPPORT_OPENGL = 0x20;
constexpr uint8_t PFD_TYPE_RGBA = 0;
constexpr uint8_t PFD_MAIN_PLANE = 0;

struct PIXELFORMATDESCRIPTOR {
    uint16_t nSize;
    uint16_t nVersion;
    uint32_t dwFlags;
    uint8_t iPixelType;
    uint8_t cColorBits;
    uint8_t cDepthBits;
    uint8_t cStencilBits;
    uint8_t iLayerType;
};

// A window's own device context; null window gives the screen's.
void* GetDC(void* window);
int ReleaseDC(void* window, void* device_context);

// A window gets its pixel format (RGBA, double buffer, 16-bit depth, colour
// as near 16 bits as the display gives) when it is made; these check that a
// request fits it. The format number is 1, or 0 when nothing fits.
int ChoosePixelFormat(void* device_context, const PIXELFORMATDESCRIPTOR* request);
bool SetPixelFormat(void* device_context, int format, const PIXELFORMATDESCRIPTOR* request);

// A GL compatibility context, current on return of wglCreateContext too.
void* wglCreateContext(void* device_context);
// A null context releases the current one.
bool wglMakeCurrent(void* device_context, void* gl_context);
bool wglDeleteContext(void* gl_context);

// Shows the frame; on a single-buffered surface it waits for the frame instead.
bool SwapBuffers(void* device_context);
