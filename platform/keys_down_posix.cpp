#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include "platform/keys.h"
#include "platform/sdl_video.h"

std::bitset<256> KeysDownNow(SDL_Window* window) {
    std::bitset<256> down;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return down;
    Display* display = info.info.x11.display;
    char keymap[32];
    XQueryKeymap(display, keymap);
    for (int keycode = 8; keycode < 256; ++keycode) {
        if (!(keymap[keycode / 8] & (1 << (keycode % 8)))) continue;
        // SDL names keys as X does (Escape, F1, Return, a), which gives their
        // SDL key code; the few named otherwise (Page_Up, the keypad) are
        // left out.
        const char* name = XKeysymToString(XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, 0));
        if (const int code = name ? VirtualKeyFromSdl(SDL_GetKeyFromName(name)) : 0) down.set(static_cast<size_t>(code));
    }
    return down;
}
