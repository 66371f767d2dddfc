// The run-up to the held frame takes the show through thousands of frames
// before its window's first: the page takes its turns between them, so that
// it stays alive and the case can ask it where it is.
#include <emscripten.h>

namespace {
// The page's timers run no faster than this between turns.
constexpr double kTurnMs = 200;
}  // namespace

void BetweenRunUpFrames() {
    static double turned = emscripten_get_now();
    if (emscripten_get_now() - turned < kTurnMs) return;
    emscripten_sleep(0);
    turned = emscripten_get_now();
}
