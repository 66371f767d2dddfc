#pragma once
// The show's one window and its GL context, made anew for every window cycle.
#include <cstdint>

#include "app/demo_window.h"
#include "platform/window.h"

// Asks the window procedure for a fullscreen toggle; carries no parameters.
constexpr unsigned ToggleFullscreenMessage = WM_USER + 1;

bool RegisterWindowClass(WindowClassInfo* window_class);
bool CreateDemoWindow(DemoWindow* window);
bool DestroyDemoWindow(DemoWindow* window);
bool ChangeScreenMode(int width, int height, int bits_per_pixel);
void ReshapeView(int width, int height);
LRESULT DemoWindowProc(void* window, unsigned message, WPARAM wparam, LPARAM lparam);
bool RequestQuit(DemoWindow* window);
bool RequestFullscreenToggle(DemoWindow* window);
