/*
 * Picks a mode of SDL's first display that fits a requested size and holds it as pending, without
 * switching the display itself. PendingDisplayMode lends out a pointer to it until a null request
 * cancels it.
 */
#include "platform/display_mode.h"

#include "platform/sdl_video.h"

namespace {
SDL_DisplayMode pending_mode;
bool pending = false;
}  // namespace

const SDL_DisplayMode* PendingDisplayMode() { return pending ? &pending_mode : nullptr; }

long ChangeDisplaySettingsA(const DEVMODEA* mode, unsigned) {
    if (!mode) {
        pending = false;
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (mode->dmSize != sizeof(DEVMODEA)) return DISP_CHANGE_FAILED;
    if (!EnsureVideo()) return DISP_CHANGE_FAILED;
    const int count = SDL_GetNumDisplayModes(0);
    bool found = false;
    SDL_DisplayMode chosen{};
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode candidate;
        if (SDL_GetDisplayMode(0, i, &candidate) != 0) continue;
        if ((mode->dmFields & DM_PELSWIDTH) && static_cast<unsigned long>(candidate.w) != mode->dmPelsWidth) continue;
        if ((mode->dmFields & DM_PELSHEIGHT) && static_cast<unsigned long>(candidate.h) != mode->dmPelsHeight) continue;
        const bool same_depth = SDL_BITSPERPIXEL(candidate.format) == mode->dmBitsPerPel;
        // Modes come best first; a mode of the asked depth is preferred.
        if (!found || (same_depth && SDL_BITSPERPIXEL(chosen.format) != mode->dmBitsPerPel)) {
            // Asked for 16 bits where the 32-bit modes come first, this takes the first 32-bit
            // match, then replaces it once with the first 16-bit one.
            chosen = candidate;
            found = true;
        }
    }
    if (!found) return DISP_CHANGE_BADMODE;
    // Reached only on success, so a failed request leaves an earlier pending mode in force.
    pending_mode = chosen;
    pending = true;
    return DISP_CHANGE_SUCCESSFUL;
}
