/*
 * Reads which keys are down from Windows itself, in the two ways the window code needs: the whole
 * keyboard at one moment, and a single key whose key-down message says it was down before. The
 * second finds the window by comparing native handles, as the message carries an HWND and not an
 * SDL window.
 */
#include <windows.h>

#include <SDL_syswm.h>

#include "platform/sdl_video.h"

namespace {

struct HwndMatch {
    HWND hwnd;
    SDL_Window* found;
};

void MatchHwnd(SDL_Window* window, void* user) {
    auto* match = static_cast<HwndMatch*>(user);
    SDL_SysWMinfo info;
    // SDL fills the structure only for a version it knows, so this comes before the call.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_WINDOWS && info.info.win.window == match->hwnd)
        match->found = window;
}

}  // namespace

std::bitset<256> KeysDownNow(SDL_Window*) {
    std::bitset<256> down;
    // Code 0 is no key.
    for (int code = 1; code < 256; ++code)
        if (GetAsyncKeyState(code) & 0x8000) down.set(static_cast<size_t>(code));
    return down;
}

// A key-down says in bit 30 whether its key was down already; SDL drops that.
std::bitset<256> KeysHeldFromBefore(const SDL_SysWMmsg& message, SDL_Window** window) {
    std::bitset<256> held;
    if (message.subsystem != SDL_SYSWM_WINDOWS) return held;
    const auto& msg = message.msg.win;
    // A code of 256 or more has no place in the bitset.
    if ((msg.msg != WM_KEYDOWN && msg.msg != WM_SYSKEYDOWN) || !(msg.lParam & 0x40000000) || msg.wParam >= 256)
        return held;
    HwndMatch match{msg.hwnd, nullptr};
    ForEachSdlWindow(MatchHwnd, &match);
    if (!match.found) return held;
    *window = match.found;
    held.set(static_cast<size_t>(msg.wParam));
    return held;
}
