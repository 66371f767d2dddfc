#pragma once
// Which sample of the stream is audible now. The audio thread notes, at the
// start of each callback, how far the stream has been handed to the device
// and how much the device still holds ahead of it; the main thread adds the
// time passed since, bounded by what the device has been given.
#include <atomic>
#include <cstdint>

class PlaybackClock {
public:
    PlaybackClock(int rate, int64_t ticks_per_second);

    // Back to sample 0 before any callback; not while a callback runs.
    void Reset();
    // Audio thread: `rendered` frames were handed over before this callback,
    // `frames` are asked for now, `queued` of the handed frames are not yet
    // heard (more than `rendered`: frame 0 is still that far off).
    void OnCallback(int64_t rendered, int frames, int64_t queued, int64_t now);
    // Main thread: the audible sample at `now`, never less than the last answer.
    int64_t Audible(int64_t now);

private:
    const double samples_per_tick_;
    // A sequence lock: odd while the audio thread writes the three values.
    std::atomic<uint32_t> sequence_{0};
    std::atomic<int64_t> heard_{0};
    std::atomic<int64_t> limit_{0};
    std::atomic<int64_t> time_{0};
    std::atomic<bool> started_{false};
    int64_t last_answer_ = 0;
};
