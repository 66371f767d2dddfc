#pragma once
// The window record shared by the shell and the show.
#include <cstdint>

struct WindowClassInfo {
    void* instance;
    const char* class_name;
};

// 256 key flags indexed by virtual-key code: 1 while the key is down.
using KeyState = int[256];

// Program-wide flags of the window cycle: the outer loop runs while `running`
// is set; `fullscreen_request` is the display mode of the next window. The show
// reads `running` at a cycle end to tell a fullscreen toggle from the final end.
inline int running = 0;
inline int fullscreen_request = 0;
// The newest window made by CreateDemoWindow, for the frame-rate title.
inline void* newest_window = nullptr;

struct DemoWindow {
    int* key_state;
    void* window;          // null when no window exists
    void* device_context;  // null when none
    void* gl_context;      // null when none
    WindowClassInfo* window_class;
    const char* title;
    int width;
    int height;
    int bits_per_pixel;
    int fullscreen;
    int visible;
    uint32_t last_tick;
};
