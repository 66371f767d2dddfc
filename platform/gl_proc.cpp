/*
 * Passes each lookup of a GL function straight on to SDL.
 */
#include "platform/gl_proc.h"

#include <SDL.h>

void* GetGLProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }
