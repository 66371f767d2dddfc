#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>

#include "platform/sdl_video.h"

int MessageBoxA(void* owner, const char* text, const char* caption, unsigned type) {
    const bool yes_no = (type & 0xF) == MB_YESNO;
    SDL_MessageBoxButtonData buttons[2];
    int button_count = 0;
    if (yes_no) {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
        button_count = 2;
    } else {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"};
        button_count = 1;
    }
    Uint32 flags = (type & 0xF0) == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
    SDL_MessageBoxData data = {flags,        SdlWindowOf(owner), caption ? caption : "", text ? text : "",
                               button_count, buttons,            nullptr};
    int pressed = -1;
    // With video started SDL asks the display's own dialog first. On X11 SDL
    // draws it in a child process, with a core font that the display must
    // have; that child's reason for failing stays in the child, so the reason
    // shown is that of the last way SDL tried.
    EnsureVideo();
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        std::fprintf(stderr, "%s: %s\n(no dialog could be shown: %s)\n", caption ? caption : "", text ? text : "",
                     SDL_GetError());
        return yes_no ? IDYES : IDOK;
    }
    // Closed by its window's close button: the same as Escape.
    if (pressed < 0) return yes_no ? IDNO : IDOK;
    return pressed;
}

void* GetFocusWindow() { return WindowOfSdl(SDL_GetKeyboardFocus()); }
