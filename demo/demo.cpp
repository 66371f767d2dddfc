#include "demo/demo.h"

#include <GL/gl.h>

namespace {
DemoWindow* recorded_window = nullptr;
int* recorded_keys = nullptr;
}  // namespace

DemoWindow* RecordedDemoWindow() { return recorded_window; }
int* RecordedKeyState() { return recorded_keys; }

bool InitDemo(DemoWindow* window, int* key_state) {
    glClearColor(0, 0, 0, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    recorded_window = window;
    recorded_keys = key_state;
    return true;
}

void DrawFrame() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void CleanupDemo() {}
