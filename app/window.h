#pragma once
// The show's one window and its GL context, made anew for every window cycle.
#include <cstdint>

#include "app/demo_window.h"
#include "platform/window.h"

// Asks the window procedure for a fullscreen toggle; carries no parameters.
constexpr unsigned ToggleFullscreenMessage = WM_USER + 1;

bool RegisterWindowClass(WindowClassInfo* window_class);
// The record of the show's window, not yet made: "Tarnwick", 800 x 600 in 16
// bits, windowed, of `window_class`, with its keys in `key_state`.
DemoWindow ShowWindowRecord(WindowClassInfo* window_class, int* key_state);
bool CreateDemoWindow(DemoWindow* window);
bool DestroyDemoWindow(DemoWindow* window);
LRESULT DemoWindowProc(void* window, unsigned message, WPARAM wparam, LPARAM lparam);
bool RequestQuit(DemoWindow* window);
bool RequestFullscreenToggle(DemoWindow* window);
