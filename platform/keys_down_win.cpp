#include <windows.h>

#include "platform/sdl_video.h"

std::bitset<256> KeysDownNow(SDL_Window*) {
    std::bitset<256> down;
    for (int code = 1; code < 256; ++code)
        if (GetAsyncKeyState(code) & 0x8000) down.set(static_cast<size_t>(code));
    return down;
}
