/*
 * Records each hook call in hook_log before answering, so on_draw sees the current count.
 */
#include "app_test_hooks.h"

#include "contract/show.h"

HookLog hook_log;

bool InitDemo() {
    ++hook_log.init_calls;
    return hook_log.init_result;
}

void DrawFrame() {
    ++hook_log.draw_calls;
    if (hook_log.on_draw) hook_log.on_draw();
}

void CleanupDemo() { ++hook_log.cleanup_calls; }
