#pragma once
// Time services: the millisecond tick count and the high-resolution counter.
#include <cstdint>

// Milliseconds since the platform started; unsigned 32-bit, wraps after ~49 days.
uint32_t GetTickCount();

bool QueryPerformanceCounter(int64_t* count);
bool QueryPerformanceFrequency(int64_t* frequency);

// The one seam through which tests and the capture tool set the show's clock:
// while a source is set, QueryPerformanceCounter answers source(user) and
// QueryPerformanceFrequency answers `frequency`. Null restores the system clock.
using PerformanceCounterSource = int64_t (*)(void* user);
void SetPerformanceCounterSource(PerformanceCounterSource source, void* user, int64_t frequency);
