// The whole show, start to end, as the capture path plays it: the module in
// lock-step with a clock moved one frame at a time, the show's own hooks and
// its own end at order 89. Meant to run under AddressSanitizer, whose leak
// check then covers the show's real exit. Once every scene has been drawn,
// no frame may allocate and the memory must stay where the first pass left it.
#include <sys/wait.h>
#include <unistd.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "demo/demo.h"
#include "music/lockstep_music.h"
#include "music/module_stream.h"
#include "music/music.h"
#include "platform/timer.h"
#include "support/gl_test_context.h"
#include "support/temp_dir.h"
#include "whole_show.h"

namespace {

// C++ allocations made on the show's thread while a frame is drawn, by the
// show's own code or the standard library it calls. The GL driver's own
// allocations are its business and not counted.
thread_local bool in_frame = false;
std::atomic<long> frame_allocations{0};
uintptr_t own_base = 0;
uintptr_t library_base = 0;

uintptr_t BaseOf(const void* address) {
    Dl_info info;
    return dladdr(address, &info) != 0 ? reinterpret_cast<uintptr_t>(info.dli_fbase) : 0;
}

void* CountedAllocation(std::size_t size, const void* caller) {
    if (in_frame) {
        const uintptr_t base = BaseOf(caller);
        if (base == own_base || base == library_base) frame_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return CountedAllocation(size, __builtin_return_address(0)); }
void* operator new[](std::size_t size) { return CountedAllocation(size, __builtin_return_address(0)); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// The first pass pays for what each scene makes once (its textures in the
// driver, the capture texture); the second must allocate nothing per frame
// and end where the first ended in memory.
constexpr int kWarmUpFramesPerSecond = 10;
constexpr int kFramesPerSecond = 25;
constexpr int64_t kCounterFrequency = 1000000;
// The show's own leaks are caught by the allocation count; this bound is for
// the GL driver's, which allocates every frame: over the measured pass it
// allows less than about one kilobyte a frame, above the allocator's noise.
constexpr long kAllowedGrowthKb = 8 * 1024;

int64_t counter_now = 0;
int64_t ReadCounter(void*) { return counter_now; }

// Under AddressSanitizer freed blocks wait in its quarantine and the resident
// size follows the driver's churn, so the live heap is measured instead.
long MemoryKb() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
#endif
}

std::set<std::string> Listing(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        names.insert(std::filesystem::relative(entry.path(), dir).string());
    return names;
}

enum SoakFailure { kNoContext = 10, kInitFailed, kAllocated, kGrew, kNoEnd };

struct Pass {
    long frames = 0;
    long allocations = 0;
    long peak_kb = 0;
};

// Plays from order 34 until order 89 is heard; returns with the music there.
Pass PlayPass(LockstepMusic& music, int frames_per_second, bool count) {
    Pass pass;
    const int64_t first_counter = counter_now;
    for (int64_t frame = 1;; ++frame) {
        counter_now = first_counter + frame * kCounterFrequency / frames_per_second;
        music.AdvanceTo(frame * ModuleStream::kRate / frames_per_second);
        if (music.Ended()) _exit(kNoEnd);
        if (music.Order() == 89) return pass;
        frame_allocations = 0;
        in_frame = count;
        DrawFrame();
        in_frame = false;
        ++pass.frames;
        if (frame_allocations.load() != 0 && pass.allocations == 0)
            std::printf("soak: first allocating frame at order %d row %d\n", music.Order(), music.Row());
        pass.allocations += frame_allocations.load();
        pass.peak_kb = std::max(pass.peak_kb, MemoryKb());
    }
}

// Runs in a child process in the unpacked folder; the show's end ends it.
[[noreturn]] void PlayWholeShow() {
    own_base = BaseOf(reinterpret_cast<const void*>(&PlayWholeShow));
    library_base = BaseOf(reinterpret_cast<const void*>(&std::terminate));
    GlTestContext gl;
    if (!gl.ok()) _exit(kNoContext);
    SetPerformanceCounterSource(ReadCounter, nullptr, kCounterFrequency);
    if (!StartShow()) _exit(kInitFailed);
    // The show started the live player at order 34; lock-step players take its place.
    auto warm_up_music = std::make_unique<LockstepMusic>("tarnwick.xm", 34);
    if (warm_up_music->Error() != 0) _exit(kInitFailed);
    SetMusicPositionSource(warm_up_music.get());
    const Pass warm_up = PlayPass(*warm_up_music, kWarmUpFramesPerSecond, false);

    LockstepMusic music("tarnwick.xm", 34);
    SetMusicPositionSource(&music);
    warm_up_music.reset();
    const long start_kb = MemoryKb();
    const Pass pass = PlayPass(music, kFramesPerSecond, true);
    std::printf("soak: warm-up %ld frames at %d per second, memory at most %ld kB; show %ld frames at %d per "
                "second, %ld allocations while drawing, memory %ld kB at its start, at most %ld kB\n",
                warm_up.frames, kWarmUpFramesPerSecond, warm_up.peak_kb, pass.frames, kFramesPerSecond,
                pass.allocations, start_kb, pass.peak_kb);
    std::fflush(stdout);
    if (pass.allocations != 0) _exit(kAllocated);
    if (pass.peak_kb - std::max(start_kb, warm_up.peak_kb) > kAllowedGrowthKb) _exit(kGrew);
    // The show's own end: it cleans up and ends the process.
    DrawFrame();
    _exit(kNoEnd);
}

TEST(Soak, WholeShowToItsEndAllocatesNothingPerFrameAndCleansUp) {
    if (!std::filesystem::exists(DataProgram())) GTEST_SKIP() << "no data program beside the tests";
    TempDir dir;
    std::ofstream(dir / "notes.txt") << "the viewer's own file\n";
    const std::set<std::string> found = Listing(dir.path());
    ASSERT_TRUE(Unpack(dir.path()));
    ASSERT_GT(Listing(dir.path()).size(), found.size());

    std::fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(1);
        PlayWholeShow();
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no GL context, 11 start failed, 12 frames allocated, "
                                         "13 resident memory grew, 14 the show never ended; otherwise "
                                         "a sanitizer's report";
    EXPECT_EQ(Listing(dir.path()), found) << "the show left files behind or took the viewer's";
}

}  // namespace
