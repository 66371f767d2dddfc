/*
 * Counts shows against hides, so two hides need two shows before SDL's cursor returns.
 */
#include "platform/cursor.h"

#include "platform/sdl_video.h"

namespace {
int display_count = 0;
}

int ShowCursor(bool show) {
    display_count += show ? 1 : -1;
    if (EnsureVideo()) SDL_ShowCursor(display_count >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return display_count;
}
