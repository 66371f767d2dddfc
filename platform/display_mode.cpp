#include "platform/sdl_video.h"

// SDL's desktop fullscreen: borderless over the whole display in the mode it
// is in, so nothing else on the desktop moves.
Uint32 CoveringWindowFlags() { return SDL_WINDOW_FULLSCREEN_DESKTOP; }

void CoverDisplay(bool) {}

Uint32 ResizableWindowFlags() { return SDL_WINDOW_RESIZABLE; }

void FollowOutsideSize(SDL_Window*) {}
