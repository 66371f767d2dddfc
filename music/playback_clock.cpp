/*
 * Estimates the audible frame from the last callback's figures plus the time since. The audio
 * thread publishes three values under a sequence counter, and the reader retries until it gets a
 * matching set without blocking the writer.
 */
#include "music/playback_clock.h"

#include <algorithm>

PlaybackClock::PlaybackClock(int rate, int64_t ticks_per_second)
    : samples_per_tick_(static_cast<double>(rate) / static_cast<double>(ticks_per_second)) {}

void PlaybackClock::Reset() {
    started_.store(false, std::memory_order_relaxed);
    // Without this, a restart would keep answering the old, higher frame.
    last_answer_ = 0;
}

void PlaybackClock::OnCallback(int64_t rendered, int frames, int64_t queued, int64_t now) {
    // One writer alone changes the counter, so a plain load and store suffice.
    uint32_t sequence = sequence_.load(std::memory_order_relaxed);
    sequence_.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    // Negative while frame 0 is still to come; Audible then holds its last answer.
    heard_.store(rendered - queued, std::memory_order_relaxed);
    // Once the device has played all it was given, the sound stops.
    limit_.store(rendered + frames, std::memory_order_relaxed);
    time_.store(now, std::memory_order_relaxed);
    sequence_.store(sequence + 2, std::memory_order_release);
    started_.store(true, std::memory_order_release);
}

int64_t PlaybackClock::Audible(int64_t now) {
    if (!started_.load(std::memory_order_acquire)) return last_answer_;
    int64_t heard, limit, time;
    uint32_t before, after;
    do {
        before = sequence_.load(std::memory_order_acquire);
        heard = heard_.load(std::memory_order_relaxed);
        limit = limit_.load(std::memory_order_relaxed);
        time = time_.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        after = sequence_.load(std::memory_order_relaxed);
    } while ((before & 1) != 0 || before != after);

    int64_t since = static_cast<int64_t>(static_cast<double>(now - time) * samples_per_tick_);
    // With heard 8000, limit 8192 and 10 ms passed at 44,100 Hz, 8441 is cut to 8192.
    int64_t audible = std::min(heard + since, limit);
    last_answer_ = std::max(last_answer_, audible);
    return last_answer_;
}
