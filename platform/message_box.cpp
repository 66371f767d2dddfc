#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>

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
    SDL_MessageBoxData data = {flags, static_cast<SDL_Window*>(owner), caption, text, button_count, buttons, nullptr};
    int pressed = 0;
    if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed < 0) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        return yes_no ? IDYES : IDOK;
    }
    return pressed;
}

void* GetFocusWindow() { return SDL_GetKeyboardFocus(); }
