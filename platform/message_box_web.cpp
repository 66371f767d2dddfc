#include <emscripten.h>

#include <cstdio>

#include "platform/message_box.h"
#include "platform/sdl_video.h"

// The page asks its own question: a browser's confirm() would stop the page,
// sound and all, and the click on the page's button is the gesture a browser
// asks for before it lets sound start or the page go fullscreen. A show that
// ends by exit() before its next frame unwinds by throwing out of here, and
// goes no further (as in AwaitAnimationFrame).
EM_JS(int, AskOnPage, (const char* caption, const char* text), {
    return Asyncify.handleSleep((wakeUp) => {
        Module["page"].ask(UTF8ToString(caption), UTF8ToString(text)).then((yes) => {
            try {
                wakeUp(yes ? 1 : 0);
            } catch (e) {
                if (!(e instanceof ExitStatus)) throw e;
            }
        });
    });
});

EM_JS(void, TellOnPage, (const char* caption, const char* text), {
    Module["page"].tell(UTF8ToString(caption), UTF8ToString(text));
});

int MessageBoxA(void*, const char* text, const char* caption, unsigned type) {
    caption = caption ? caption : "";
    text = text ? text : "";
    if ((type & 0xF) == MB_YESNO) return AskOnPage(caption, text) ? IDYES : IDNO;
    // Shown on the page without waiting: the show goes on to its end, and the
    // text stays for the viewer to read.
    std::fprintf(stderr, "%s: %s\n", caption, text);
    TellOnPage(caption, text);
    return IDOK;
}

void* GetFocusWindow() { return WindowOfSdl(SDL_GetKeyboardFocus()); }
