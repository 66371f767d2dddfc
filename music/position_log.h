#pragma once
// The order and row of the module from each sample on where they change.
// One thread adds, any thread looks up, and nobody waits: each entry is one
// 64-bit word in a ring, so a lookup never sees half an entry.
#include <array>
#include <atomic>
#include <cstdint>

struct MusicPosition {
    int order;
    int row;
};

class PositionLog {
public:
    // Starts over with `start` from sample 0; not while another thread adds.
    void Reset(MusicPosition start);
    // Samples must not decrease from one call to the next.
    void Add(int64_t sample, MusicPosition position);
    // The position noted last at or before `sample`.
    MusicPosition At(int64_t sample) const;

private:
    // The writer runs a device buffer ahead of the readers, a few rows at most.
    static constexpr uint64_t kSize = 256;
    std::array<std::atomic<uint64_t>, kSize> entries_{};
    std::atomic<uint64_t> count_{0};
};
