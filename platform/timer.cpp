/*
 * Answers the show's clock calls from SDL, or the high-resolution counter from a source set in its
 * place.
 */
#include "platform/timer.h"

#include <SDL.h>

namespace {
PerformanceCounterSource counter_source = nullptr;
void* counter_user = nullptr;
int64_t counter_frequency = 0;
}  // namespace

// A set source does not change this clock.
uint32_t GetTickCount() { return SDL_GetTicks(); }

bool QueryPerformanceCounter(int64_t* count) {
    *count = counter_source ? counter_source(counter_user) : static_cast<int64_t>(SDL_GetPerformanceCounter());
    return true;
}

bool QueryPerformanceFrequency(int64_t* frequency) {
    *frequency = counter_source ? counter_frequency : static_cast<int64_t>(SDL_GetPerformanceFrequency());
    return true;
}

// Count and frequency switch together: at frequency 1000, a source that advances by 40 has moved
// 40 ms.
void SetPerformanceCounterSource(PerformanceCounterSource source, void* user, int64_t frequency) {
    counter_source = source;
    counter_user = user;
    counter_frequency = frequency;
}
