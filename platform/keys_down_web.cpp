#include <SDL_syswm.h>

#include "platform/sdl_video.h"

// A browser tells a page only of the keys pressed while it has the focus, and
// nothing of those held before: no key counts as down from before.
std::bitset<256> KeysDownNow(SDL_Window*) { return {}; }

std::bitset<256> KeysHeldFromBefore(const SDL_SysWMmsg&, SDL_Window**) { return {}; }
