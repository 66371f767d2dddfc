#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include "platform/keys.h"
#include "platform/sdl_video.h"

namespace {

std::bitset<256> KeysOfKeymap(Display* display, const char keymap[32]) {
    std::bitset<256> down;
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

struct XWindowMatch {
    ::Window x_window;
    SDL_Window* found;
};

void MatchXWindow(SDL_Window* window, void* user) {
    auto* match = static_cast<XWindowMatch*>(user);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.window == match->x_window)
        match->found = window;
}

// The window of ours that the last event, a FocusIn, went to.
SDL_Window* taking_focus = nullptr;

}  // namespace

std::bitset<256> KeysDownNow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    char keymap[32];
    XQueryKeymap(info.info.x11.display, keymap);
    return KeysOfKeymap(info.info.x11.display, keymap);
}

// The server follows every FocusIn at once with the keymap of that moment, in
// the same stream as the key events: a key in it went down before the window
// had the focus, and a press after it is a fresh one.
std::bitset<256> KeysHeldFromBefore(const SDL_SysWMmsg& message, SDL_Window** window) {
    if (message.subsystem != SDL_SYSWM_X11) return {};
    const XEvent& event = message.msg.x11.event;
    SDL_Window* const focus_taken_by = taking_focus;
    taking_focus = nullptr;
    if (event.type == FocusIn) {
        XWindowMatch match{event.xfocus.window, nullptr};
        ForEachSdlWindow(MatchXWindow, &match);
        taking_focus = match.found;
        return {};
    }
    if (event.type != KeymapNotify || !focus_taken_by) return {};
    *window = focus_taken_by;
    return KeysOfKeymap(event.xkeymap.display, event.xkeymap.key_vector);
}
