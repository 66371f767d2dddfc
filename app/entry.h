#pragma once
// The program's spine: data program, start-up question, window cycles and the
// frame loop that calls the show's hooks.
#include <cstdint>

#include "app/demo_window.h"

int WinMain(void* instance, void* previous_instance, char* command_line, int show_command);

// Runs one window cycle's frame loop until a WM_QUIT for its window is fetched.
void RunFrameLoop(DemoWindow* window);
// One frame tick: UpdateFrame with the time since the last tick, DrawFrame, swap.
void RunFrameTick(DemoWindow* window);
// The milliseconds since `last_tick`, across the tick count's wrap; advances it.
uint32_t AdvanceTick(DemoWindow* window, uint32_t now);
// Turns Escape and F1 held in `window`'s keys into quit and toggle requests.
void UpdateFrame(DemoWindow* window, uint32_t elapsed_ms);
