#pragma once
// The show's three hooks, called by the shell's window cycle and frame loop.
#include "app/demo_window.h"
#include "gfx/bmp_reader.h"

// Sets up everything the show draws with; true when the show can run. After a
// fullscreen toggle it only remakes the GL objects in the new context: the
// model's meshes, the clock and the music carry on.
bool InitDemo(DemoWindow* window, int* key_state);
// Draws one frame of the show; ends the process at the module's last order.
void DrawFrame();
// A cycle end: on a fullscreen toggle (`running` still set) everything stays
// for the next cycle; otherwise the show finishes.
void CleanupDemo();
// The show's final end: the music released and the unpacked files deleted.
void FinishShow();

// What the last InitDemo recorded, for the shell's UpdateFrame.
DemoWindow* RecordedDemoWindow();
int* RecordedKeyState();

// The 28 plain textures; true when at least one slot was loaded.
bool LoadSceneTextures();
// The BMP at `path`, or null without a message when the file does not open.
// The receiver frees the pixels, then the record.
BmpImage* LoadBitmapFile(const char* path);
// The eight pictures and the font; always 0.
int LoadPictureTextures();
