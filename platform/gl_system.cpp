#include "platform/sdl_video.h"

// The system's GL is the show's GL 1.1 itself, and SDL's buffer swap waits
// for the display.
void AskForShowsGl() { SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY); }
bool StartGlLayer(void*) { return true; }
void StopGlLayer(void*) {}
// A refusal (a virtual display) leaves the frames free.
void PaceFramesByDisplay() { SDL_GL_SetSwapInterval(1); }
void AwaitNextFrame() {}
