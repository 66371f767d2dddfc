/*
 * Checks VirtualKeyFromSdl against the Windows virtual-key numbers, first from a table of pairs,
 * then for keys that must give 0.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/keys.h"

TEST(VirtualKeyFromSdl, MapsTheKeysTheShowAndItsTestsUse) {
    // Letters give the capital's code, so SDLK_a (97) becomes 65. Shift, Ctrl and Alt give the
    // number without a side, and keypad digits start at 96, apart from '0' at 48.
    const struct {
        SDL_Keycode sdl;
        int expected;
    } cases[] = {
        {SDLK_ESCAPE, 27},  {SDLK_F1, 112},    {SDLK_F12, 123},  {SDLK_a, 'A'},      {SDLK_z, 'Z'},
        {SDLK_0, '0'},      {SDLK_9, '9'},     {SDLK_LEFT, 37},  {SDLK_UP, 38},      {SDLK_RIGHT, 39},
        {SDLK_DOWN, 40},    {SDLK_SPACE, 32},  {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_LSHIFT, 16},
        {SDLK_RCTRL, 17},   {SDLK_LALT, 18},   {SDLK_KP_0, 96},  {SDLK_KP_9, 105},   {SDLK_BACKSPACE, 8},
        {SDLK_TAB, 9},      {SDLK_DELETE, 46}, {SDLK_HOME, 36},  {SDLK_PAGEDOWN, 34},
    };
    for (const auto& c : cases) EXPECT_EQ(VirtualKeyFromSdl(c.sdl), c.expected) << SDL_GetKeyName(c.sdl);
}

TEST(VirtualKeyFromSdl, KeysWithoutACodeGiveZero) {
    for (SDL_Keycode key : {SDLK_UNKNOWN, SDLK_AUDIOPLAY, SDLK_MODE, SDLK_SLASH}) EXPECT_EQ(VirtualKeyFromSdl(key), 0);
}
