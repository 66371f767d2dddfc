#include "platform/gl_proc.h"

#include <SDL.h>

void* GetGLProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

// GL 1.1 builds no mipmaps from the frame.
bool CopyFrameToMipmaps(int, int, int, int) { return false; }
