/*
 * Stores row changes as packed words in a ring, with a running count that tells readers which
 * slots are filled. Lookups walk back from the newest entry, which is quick because readers trail
 * the writer closely.
 */
#include "music/position_log.h"

#include <algorithm>

namespace {

constexpr int kFieldBits = 12;
constexpr uint64_t kFieldMask = (uint64_t{1} << kFieldBits) - 1;
// The sample gets the remaining 40 bits, about 288 days at 44,100 Hz.
constexpr int64_t kSampleMask = (int64_t{1} << (64 - 2 * kFieldBits)) - 1;

uint64_t Pack(int64_t sample, MusicPosition position) {
    // Clamping keeps a large value out of the neighbouring field: order 5000 is stored as 4095.
    auto field = [](int v) { return static_cast<uint64_t>(std::clamp(v, 0, static_cast<int>(kFieldMask))); };
    return static_cast<uint64_t>(std::clamp<int64_t>(sample, 0, kSampleMask)) << (2 * kFieldBits) |
           field(position.order) << kFieldBits | field(position.row);
}

int64_t SampleOf(uint64_t entry) { return static_cast<int64_t>(entry >> (2 * kFieldBits)); }

MusicPosition PositionOf(uint64_t entry) {
    return {static_cast<int>((entry >> kFieldBits) & kFieldMask), static_cast<int>(entry & kFieldMask)};
}

}  // namespace

void PositionLog::Reset(MusicPosition start) {
    count_.store(0, std::memory_order_relaxed);
    entries_[0].store(Pack(0, start), std::memory_order_relaxed);
    count_.store(1, std::memory_order_release);
}

void PositionLog::Add(int64_t sample, MusicPosition position) {
    uint64_t count = count_.load(std::memory_order_relaxed);
    // The entry is stored before the count, so a reader that sees the new count finds the entry in
    // place.
    entries_[count % kSize].store(Pack(sample, position), std::memory_order_release);
    count_.store(count + 1, std::memory_order_release);
}

MusicPosition PositionLog::At(int64_t sample) const {
    uint64_t count = count_.load(std::memory_order_acquire);
    if (count == 0) return {0, 0};
    // With 300 added, entries 44 to 299 remain; a sample before them gets the oldest one.
    uint64_t oldest = count > kSize ? count - kSize : 0;
    uint64_t entry = 0;
    for (uint64_t i = count; i > oldest; --i) {
        entry = entries_[(i - 1) % kSize].load(std::memory_order_acquire);
        if (SampleOf(entry) <= sample) break;
    }
    return PositionOf(entry);
}
