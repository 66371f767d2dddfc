#include <emscripten.h>

#include "platform/display_mode.h"
#include "platform/sdl_video.h"

// A page cannot change the display's mode: fullscreen is the browser's own,
// with the canvas scaled to the screen, so every mode is offered. The request
// is the page's; a browser that refuses it leaves the show in the page.
EM_JS(void, SetPageFullscreen, (int on), { Module["page"].fullscreen(!!on); });

// SDL's own fullscreen would resize the canvas: the page scales it instead.
const SDL_DisplayMode* PendingDisplayMode() { return nullptr; }

long ChangeDisplaySettingsA(const DEVMODEA* mode, unsigned) {
    if (mode && mode->dmSize != sizeof(DEVMODEA)) return DISP_CHANGE_FAILED;
    SetPageFullscreen(mode != nullptr);
    return DISP_CHANGE_SUCCESSFUL;
}
