#include <emscripten.h>

#include "platform/sdl_video.h"

// A page cannot cover the display itself: fullscreen is the browser's own, for
// the page's stage. A browser that refuses it leaves the show in the page.
EM_JS(void, SetPageFullscreen, (int on), { Module["page"].fullscreen(!!on); });

// SDL's own fullscreen would resize the canvas behind the page's back.
Uint32 CoveringWindowFlags() { return 0; }

void CoverDisplay(bool cover) { SetPageFullscreen(cover); }
