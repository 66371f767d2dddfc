// The whole show, start to end, as the capture path plays it: the module in
// lock-step with a clock moved one frame at a time, the show's own hooks and
// its own end at order 89. Meant to run under AddressSanitizer, whose leak
// check then covers the show's real exit. Once every scene has been drawn,
// no frame may allocate and the memory must stay where the first pass left it.
#include <sys/wait.h>
#include <unistd.h>

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "harness/malloc_family.h"
#include "harness/temp_dir.h"
#include "whole_show.h"

namespace {

// Allocations made on the show's thread while a frame is drawn, on the show's
// behalf: by its own code, or by the libraries it calls itself (GLU, SDL,
// libopenmpt, libjpeg), directly or through the C and C++ runtime. The GL
// driver's and the X libraries' own are their business and not counted. Under
// AddressSanitizer, whose allocator the malloc family belongs to, only
// operator new is counted.
thread_local bool in_frame = false;
thread_local bool inside_count = false;
std::atomic<long> frame_allocations{0};
uintptr_t own_base = 0;

enum class Asker { kShow, kRuntime, kOther };

Asker AskerOf(const void* address) {
    Dl_info info;
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return Asker::kOther;
    if (reinterpret_cast<uintptr_t>(info.dli_fbase) == own_base) return Asker::kShow;
    const char* slash = std::strrchr(info.dli_fname, '/');
    const char* name = slash ? slash + 1 : info.dli_fname;
    for (const char* runtime : {"libc.so", "libstdc++", "libm.so", "libgcc_s"})
        if (std::strstr(name, runtime)) return Asker::kRuntime;
    for (const char* library : {"libGLU.", "libSDL2", "libopenmpt.", "libjpeg."})
        if (std::strstr(name, library)) return Asker::kShow;
    return Asker::kOther;
}

// The runtime asks for whoever called it: the first caller above it decides.
bool AskedByShow(const void* caller) {
    const Asker asker = AskerOf(caller);
    if (asker != Asker::kRuntime) return asker == Asker::kShow;
    void* stack[48];
    const int depth = backtrace(stack, 48);
    int i = 0;
    while (i < depth && stack[i] != caller) ++i;
    for (++i; i < depth; ++i) {
        const Asker above = AskerOf(stack[i]);
        if (above != Asker::kRuntime) return above == Asker::kShow;
    }
    return false;
}

void Note(const void* caller) {
    if (!in_frame || inside_count) return;
    inside_count = true;
    if (AskedByShow(caller)) frame_allocations.fetch_add(1, std::memory_order_relaxed);
    inside_count = false;
}

#if defined(__SANITIZE_ADDRESS__)
void* UncountedMalloc(size_t size) { return std::malloc(size); }
#else
void* UncountedMalloc(size_t size) { return __libc_malloc(size); }
#endif

void* CountedAllocation(std::size_t size, const void* caller) {
    Note(caller);
    if (void* block = UncountedMalloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return CountedAllocation(size, __builtin_return_address(0)); }
void* operator new[](std::size_t size) { return CountedAllocation(size, __builtin_return_address(0)); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

#if !defined(__SANITIZE_ADDRESS__)
void NoteAllocation(const void* caller) { Note(caller); }
#endif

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
    Dl_info own{};
    if (dladdr(reinterpret_cast<const void*>(&PlayWholeShow), &own) != 0)
        own_base = reinterpret_cast<uintptr_t>(own.dli_fbase);
    void* stack[4];
    backtrace(stack, 4);  // loads the unwinder before any frame is counted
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
