#include <emscripten.h>

#include "platform/sdl_video.h"

// A page cannot cover the display itself: fullscreen is the browser's own, for
// the page's stage. A browser that refuses it leaves the show in the page.
EM_JS(void, SetPageFullscreen, (int on), { Module["page"].fullscreen(!!on); });

// SDL's own fullscreen would resize the canvas behind the page's back.
Uint32 CoveringWindowFlags() { return 0; }

void CoverDisplay(bool cover) { SetPageFullscreen(cover); }

// The page sizes the canvas; SDL's resizable window would size it to the
// browser's window instead.
Uint32 ResizableWindowFlags() { return 0; }

// The page measures the canvas in the screen's pixels (page.js); SDL sets the
// drawing buffer to the window's size, which the show then draws at.
EM_JS(int, PageCanvasWidth, (), { return Module["page"].drawingSize().width; });
EM_JS(int, PageCanvasHeight, (), { return Module["page"].drawingSize().height; });

void FollowOutsideSize(SDL_Window* window) {
    const int width = PageCanvasWidth(), height = PageCanvasHeight();
    int now_width = 0, now_height = 0;
    SDL_GetWindowSize(window, &now_width, &now_height);
    if (width > 0 && height > 0 && (width != now_width || height != now_height))
        SDL_SetWindowSize(window, width, height);
}
