#pragma once
// Shared inside the platform layer only: SDL's video start and the SDL side of
// the windows.
#include <SDL.h>

#include <bitset>

// Starts SDL's video once (stopped again at process exit, which restores a
// changed display mode); false when no video driver works.
bool EnsureVideo();

// From here on, losing the display's connection ends the process at once: one
// line on standard error, exit code 1, the dead connection left untouched.
void EndOnLostDisplay();

// The keys down at this moment on `window`'s display, by virtual-key code.
std::bitset<256> KeysDownNow(SDL_Window* window);

SDL_Window* SdlWindowOf(void* window);
void* WindowOfSdl(SDL_Window* sdl_window);
// The DC handle of a window; the window of a DC, null for the screen's.
void* DeviceContextOf(void* window);
void* WindowOfDeviceContext(void* device_context);
bool IsScreenDeviceContext(void* device_context);
void SetDoubleBuffered(void* window, bool double_buffered);
bool IsDoubleBuffered(void* window);

// Applies `apply` to every live window.
void ForEachSdlWindow(void (*apply)(SDL_Window* window, void* user), void* user);

// The mode a successful ChangeDisplaySettingsA chose; null when none.
const SDL_DisplayMode* PendingDisplayMode();
