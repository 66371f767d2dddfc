#include "app_test_hooks.h"

#include "demo/demo.h"

HookLog hook_log;

namespace {
DemoWindow* recorded_window = nullptr;
int* recorded_keys = nullptr;
}  // namespace

DemoWindow* RecordedDemoWindow() { return recorded_window; }
int* RecordedKeyState() { return recorded_keys; }

bool InitDemo(DemoWindow* window, int* key_state) {
    ++hook_log.init_calls;
    recorded_window = window;
    recorded_keys = key_state;
    return hook_log.init_result;
}

void DrawFrame() {
    ++hook_log.draw_calls;
    if (hook_log.on_draw) hook_log.on_draw();
}

void CleanupDemo() { ++hook_log.cleanup_calls; }
