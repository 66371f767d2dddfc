// The whole show through its seams, from order 34 to the last row before the
// end, at a fixed frame step. Also run under AddressSanitizer.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "demo/demo.h"
#include "music/music.h"
#include "platform/timer.h"
#include "support/gl_test_context.h"
#include "harness/temp_dir.h"
#include "whole_show.h"

namespace {

// The frames are drawn on the test's thread; the music's audio thread keeps
// playing meanwhile, and what it allocates is not the frames'.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
std::atomic<long> other_threads_allocations{0};
thread_local bool drawing_thread = false;

void* CountedAllocation(std::size_t size) noexcept {
    if (counting.load(std::memory_order_relaxed))
        (drawing_thread ? allocations : other_threads_allocations).fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void* CheckedAllocation(std::size_t size) {
    if (void* block = CountedAllocation(size)) return block;
    throw std::bad_alloc();
}

}  // namespace

// Every plain form, so that each block is released by the allocator that made it.
void* operator new(std::size_t size) { return CheckedAllocation(size); }
void* operator new[](std::size_t size) { return CheckedAllocation(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {

// 128-row patterns at 46.875 ms a row; the counter ticks in microseconds.
constexpr int kRowStep = 4;
constexpr int64_t kFrameTicks = 46875 * kRowStep;

struct ShowPosition : MusicPositionSource {
    int order = 34;
    int row = 0;
    int Order() const override { return order; }
    int Row() const override { return row; }
};

int64_t counter_now = 0;
int64_t ReadCounter(void*) { return counter_now; }

// The band between the letterbox bars: red, green and blue summed, and the
// pixels with a channel at half strength or more.
struct BandLight {
    long sum = 0;
    long bright_pixels = 0;
};

BandLight MeasureBand(const GlTestContext& gl) {
    const std::vector<uint8_t> frame = gl.ReadPixels();
    BandLight light;
    for (int y = 110; y < 490; ++y) {
        for (int x = 0; x < 800; ++x) {
            const uint8_t* pixel = &frame[(static_cast<size_t>(y) * 800 + x) * 3];
            light.sum += pixel[0] + pixel[1] + pixel[2];
            light.bright_pixels += std::max({pixel[0], pixel[1], pixel[2]}) >= 128;
        }
    }
    return light;
}

// Lit is a scene, not a faint haze: a mean of 4 in 255 over the band and one
// pixel in twenty at half strength. Black is black: a mean under 1 in 765.
constexpr long kBandPixels = 800 * 380;
bool Lit(const BandLight& light) { return light.sum >= kBandPixels * 3 * 4 && light.bright_pixels >= kBandPixels / 20; }
bool Black(const BandLight& light) { return light.sum < kBandPixels; }

TEST(ActsShow, PlaysFromOrder34ToTheEndWithoutAllocatingPerFrame) {
    if (!std::filesystem::exists(DataProgram())) GTEST_SKIP() << "no data program beside the tests";
    TempDir dir;
    ASSERT_TRUE(Unpack(dir.path()));
    ScopedCwd cwd(dir.path());

    drawing_thread = true;
    GlTestContext gl;
    ASSERT_TRUE(gl.ok());
    ShowPosition position;
    SetMusicPositionSource(&position);
    SetPerformanceCounterSource(ReadCounter, nullptr, 1000000);
    ASSERT_TRUE(StartShow());

    // Scenes that must light the band, and the black after the opening's flash.
    struct Look {
        int order, row;
        bool lit;
    };
    const Look looks[] = {{40, 60, true}, {47, 100, false}, {50, 60, true}, {55, 124, true},
                          {60, 60, true}, {65, 60, true},   {70, 60, true}, {76, 60, true},
                          {82, 60, true}, {86, 60, true}};

    // A first pass lets the GL driver build what it keeps; the second must allocate nothing.
    for (int pass = 0; pass < 2; ++pass) {
        counting = pass == 1;
        for (int order = 34; order <= 88; ++order) {
            const int rows = order == 56 ? 32 : 132;
            for (int row = 0; row < rows; row += kRowStep) {
                position.order = order;
                position.row = row;
                counter_now += kFrameTicks;
                DrawFrame();
                if (pass == 1) continue;
                for (const Look& look : looks) {
                    if (look.order != order || look.row != row) continue;
                    counting = false;
                    const BandLight light = MeasureBand(gl);
                    std::cout << "order " << order << " row " << row << ": band brightness " << light.sum << ", "
                              << light.bright_pixels << " bright pixels\n";
                    EXPECT_TRUE(look.lit ? Lit(light) : Black(light)) << order << ":" << row;
                }
            }
        }
    }
    counting = false;
    std::cout << "allocations on other threads meanwhile: " << other_threads_allocations.load() << "\n";
    EXPECT_EQ(allocations.load(), 0);

    SetMusicPositionSource(nullptr);
    SetPerformanceCounterSource(nullptr, nullptr, 0);
    CleanupDemo();
}

}  // namespace
