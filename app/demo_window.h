#pragma once
// The shell's window record: one window, its GL context and its keys.
#include <cstdint>

struct WindowClassInfo {
    void* instance;
    const char* class_name;
};

// 256 key flags indexed by virtual-key code: 1 while the key is down.
using KeyState = int[256];

// The display mode of the next window cycle, flipped by a fullscreen toggle.
inline int fullscreen_request = 0;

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
