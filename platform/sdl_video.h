#pragma once
// Shared inside the platform layer only: SDL's video start and the SDL side of
// the windows.
#include <SDL.h>

#include <bitset>

// Starts SDL's video once (stopped again at process exit); false when no
// video driver works.
bool EnsureVideo();

// From here on, losing the display's connection ends the process at once: one
// line on standard error, exit code 1, the dead connection left untouched.
void EndOnLostDisplay();

// The keys down at this moment on `window`'s display, by virtual-key code.
std::bitset<256> KeysDownNow(SDL_Window* window);

// Keys that one of the system's messages shows down before a window of ours
// heard of them, with that window: on X the keymap sent as the window takes the
// focus, on Windows a key-down whose key was down already. A key the window
// has been told is down also repeats as one; telling those apart is the
// caller's. Empty for every other message.
std::bitset<256> KeysHeldFromBefore(const SDL_SysWMmsg& message, SDL_Window** window);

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

// Sets SDL's attributes for the kind of GL context the show's calls need.
void AskForShowsGl();
// Readies what the show's GL calls stand on in `gl_context`, just made
// current, once per context; false, said on standard error, when it cannot.
bool StartGlLayer(void* gl_context);
// The show's GL calls stop reaching `gl_context`, about to be deleted, or
// whichever context was current (null) as it is released: until the next is
// readied they do nothing, as GL's do with no context current.
void StopGlLayer(void* gl_context);
// With a new context current: the show advances per frame, so its frames
// wait for the display's refresh where the system lets them.
void PaceFramesByDisplay();
// After a frame is handed to the display: where the system shows it only once
// the program gives way, waits until it has, and for the next frame's turn.
void AwaitNextFrame();

// What a window made to cover the display (WS_POPUP with WS_EX_TOPMOST) asks
// of SDL, and what the system does as such a window comes and goes; what a
// window the viewer may resize (WS_THICKFRAME) asks of SDL.
Uint32 CoveringWindowFlags();
Uint32 ResizableWindowFlags();
void CoverDisplay(bool cover);
// Before the system's events are read: where something other than the viewer's
// window manager sizes the window (a page its canvas), the window takes that
// size, which reaches the show as a resize.
void FollowOutsideSize(SDL_Window* window);
