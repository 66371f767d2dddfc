#pragma once
// The show's three hooks, called by the shell's window cycle and frame loop.
#include "app/demo_window.h"

// Sets up everything the show draws with; true when the show can run.
bool InitDemo(DemoWindow* window, int* key_state);
// Draws one frame of the show.
void DrawFrame();
// Releases the music and deletes the unpacked data files.
void CleanupDemo();

// What the last InitDemo recorded, for the shell's UpdateFrame.
DemoWindow* RecordedDemoWindow();
int* RecordedKeyState();
