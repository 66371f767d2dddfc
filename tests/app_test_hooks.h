#pragma once
// Stand-ins for the show's hooks, scripted by the shell's tests.
#include <functional>


struct HookLog {
    int init_calls = 0;
    int draw_calls = 0;
    int cleanup_calls = 0;
    bool init_result = true;
    std::function<void()> on_draw;
};
extern HookLog hook_log;
