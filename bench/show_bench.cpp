// The show's costs on this machine, printed as a table a script can read:
//
//   act NAME order O median_ms M p99_ms P floor_ms F ratio R
//   startup_ms T (then its parts: unpack, window, textures, model, music, first frame)
//   audio_cpu_percent A
//   peak_rss_mb R
//   allocs_per_frame N (the show's own; the GL driver's on a line of their own)
//   steps NAME STEP MS ... (each act's frame split by the timeline's steps)
//
// Frame times are DrawFrame, swap and glFinish at 800 x 600, the show run from
// 34:0 at 60 frames a second with the music offline in lock-step; the frames
// between the measured stretches draw only the corner the capture texture
// needs. The floor is a frame that only clears and swaps, timed right after
// each act. The split by steps waits for the driver at each step, so its parts
// add up to more than the frame. Start-up is timed in fresh processes with a
// warm file cache.
#include <GL/gl.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "demo/assets.h"
#include "demo/data_files.h"
#include "demo/demo.h"
#include "demo/timeline.h"
#include "music/lockstep_music.h"
#include "music/module_stream.h"
#include "music/music.h"
#include "platform/heap.h"
#include "tools/capture/offscreen_gl.h"
#include "tools/capture/run_folder.h"
#include "tools/capture/show_stepper.h"

namespace {
// Only the show's thread counts, and only while it draws a frame.
thread_local bool counting = false;
thread_local bool inside_count = false;
std::atomic<long> allocations{0};
std::atomic<long> driver_allocations{0};

// Mesa builds its shader variants with LLVM, in C++, the first time it meets
// a state; those allocations are the driver's, not the show's.
bool FromDriver() {
    void* frames[32];
    const int depth = backtrace(frames, 32);
    for (int i = 1; i < depth; ++i) {
        Dl_info info{};
        if (dladdr(frames[i], &info) == 0 || info.dli_fname == nullptr) continue;
        const char* file = info.dli_fname;
        if (std::strstr(file, "LLVM") || std::strstr(file, "_dri.so") || std::strstr(file, "libGLX") ||
            std::strstr(file, "libgallium") || std::strstr(file, "libEGL"))
            return true;
    }
    return false;
}

void* CountedAllocation(std::size_t size) {
    if (counting && !inside_count) {
        inside_count = true;
        (FromDriver() ? driver_allocations : allocations).fetch_add(1, std::memory_order_relaxed);
        inside_count = false;
    }
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return CountedAllocation(size); }
void* operator new[](std::size_t size) { return CountedAllocation(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFps = 60;
constexpr int kMeasuredFrames = 240;
constexpr int kSplitFrames = 60;
constexpr int kStartupRuns = 5;

struct Act {
    const char* name;
    int order;
};
constexpr Act kActs[] = {{"opening", 40},       {"flashes", 45},        {"tunnel_logo", 50},
                         {"star_scroller", 58}, {"tunnel_zoom", 65},    {"lattice", 70},
                         {"greetings", 75},     {"second_capture", 82}, {"credits", 86}};

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The timeline's steps, as DrawFrame numbers them; 0 is the clear before them.
constexpr const char* kStepNames[] = {
    "clear",     "line_sweep",  "flash_in",  "flash_out", "opening_tunnel", "star_capture_act", "flash_in",
    "flash_out", "greetings",   "lattice",   "second_capture", "flash_in",  "flash_out",        "end_credits",
    "flash_in",  "flash_out",   "flash_in",  "flash_out", "flash_in",       "flash_out",        "letterbox_swap"};
constexpr int kSteps = sizeof kStepNames / sizeof kStepNames[0];

// Each step's time: the driver is made to finish whenever the next begins.
struct StepSplit {
    std::vector<double> ms[kSteps];
    double frame[kSteps] = {};
    int current = 0;
    Clock::time_point since;

    void Close(int next) {
        glFinish();
        const Clock::time_point now = Clock::now();
        frame[current] += Ms(since, now);
        current = next;
        since = now;
    }
    static void Hook(int step, void* self) { static_cast<StepSplit*>(self)->Close(step); }
};

double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const size_t at = static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One start of the show as the shell makes it, in this fresh process, with
// InitDemo's loading steps timed one by one; prints the parts on one line.
int StartupRun() {
    const Clock::time_point launch = Clock::now();
    KeepLargeBlocksInHeap();
    RunFolder run;
    std::string error;
    if (!run.Unpack(&error)) {
        std::fprintf(stderr, "show_bench: %s\n", error.c_str());
        return 1;
    }
    const Clock::time_point unpacked = Clock::now();
    OffscreenGl gl(800, 600);
    if (!gl.ok()) return 1;
    gl.SetShowView();
    const Clock::time_point window = Clock::now();
    LoadSceneTextures();
    LoadPictureTextures();
    const Clock::time_point textures = Clock::now();
    StarModel.Load(kModelPath);
    const Clock::time_point model = Clock::now();
    InitMusic();
    StartMusic(34);
    const Clock::time_point music = Clock::now();
    DrawFrame();
    gl.Swap();
    glFinish();
    const Clock::time_point first_frame = Clock::now();
    std::printf("%.2f %.2f %.2f %.2f %.2f %.2f %.2f\n", Ms(launch, first_frame), Ms(launch, unpacked),
                Ms(unpacked, window), Ms(window, textures), Ms(textures, model), Ms(model, music),
                Ms(music, first_frame));
    FinishShow();
    return 0;
}

void Startup(const char* self) {
    constexpr const char* kParts[] = {"", "_unpack", "_window", "_textures", "_model", "_music", "_first_frame"};
    constexpr int kCount = sizeof kParts / sizeof kParts[0];
    std::vector<double> parts[kCount];
    for (int i = 0; i < kStartupRuns + 1; ++i) {
        std::FILE* child = popen((std::string(self) + " --startup").c_str(), "r");
        double v[kCount] = {};
        bool read = child != nullptr;
        for (int k = 0; read && k < kCount; ++k) read = std::fscanf(child, "%lf", &v[k]) == 1;
        if (child) pclose(child);
        // The first run warms the file cache.
        if (!read || i == 0) continue;
        for (int k = 0; k < kCount; ++k) parts[k].push_back(v[k]);
    }
    if (parts[0].empty()) {
        std::printf("startup_ms failed\n");
        return;
    }
    for (int k = 0; k < kCount; ++k) std::printf("startup%s_ms %.1f\n", kParts[k], Percentile(parts[k], 0.5));
}

double TimedFrame(OffscreenGl& gl, ShowStepper* show) {
    const Clock::time_point start = Clock::now();
    if (show) {
        counting = true;
        show->Draw();
        counting = false;
    } else {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    gl.Swap();
    glFinish();
    return Ms(start, Clock::now());
}

// The whole show from 34:0 to its end, with the acts' stretches timed.
bool Frames(long* frames_drawn) {
    RunFolder run;
    std::string error;
    if (!run.Unpack(&error)) {
        std::fprintf(stderr, "show_bench: %s\n", error.c_str());
        return false;
    }
    OffscreenGl gl(800, 600);
    if (!gl.ok()) {
        std::fprintf(stderr, "show_bench: %s\n", gl.error().c_str());
        return false;
    }
    gl.SetShowView();
    ShowStepper show(kFps);
    if (!show.Start()) return false;

    long drawn = 0;
    auto draw_corner_until = [&](ShowPosition until) {
        gl.DrawOnlyCaptureCorner(true);
        while (!show.AtEnd() && show.Position() < until) {
            counting = true;
            show.Draw();
            counting = false;
            show.Next();
            ++drawn;
        }
        gl.DrawOnlyCaptureCorner(false);
    };
    for (const Act& act : kActs) {
        draw_corner_until(ShowPosition{act.order, 0});
        std::vector<double> times, floor;
        for (int i = 0; i < kMeasuredFrames && !show.AtEnd(); ++i) {
            times.push_back(TimedFrame(gl, &show));
            show.Next();
            ++drawn;
        }
        for (int i = 0; i < kMeasuredFrames; ++i) floor.push_back(TimedFrame(gl, nullptr));
        if (times.empty()) continue;
        StepSplit split;
        SetStepHook(StepSplit::Hook, &split);
        for (int i = 0; i < kSplitFrames && !show.AtEnd(); ++i) {
            std::fill(std::begin(split.frame), std::end(split.frame), 0.0);
            split.current = 0;
            split.since = Clock::now();
            show.Draw();
            gl.Swap();
            split.Close(0);
            for (int step = 0; step < kSteps; ++step)
                if (split.frame[step] > 0) split.ms[step].push_back(split.frame[step]);
            show.Next();
            ++drawn;
        }
        SetStepHook(nullptr, nullptr);
        const double median = Percentile(times, 0.5), floor_median = Percentile(floor, 0.5);
        std::printf("act %s order %d median_ms %.2f p99_ms %.2f floor_ms %.2f ratio %.1f\n", act.name,
                    act.order, median, Percentile(times, 0.99), floor_median, median / floor_median);
        std::printf("steps %s", act.name);
        for (int step = 0; step < kSteps; ++step)
            if (split.ms[step].size() * 2 > kSplitFrames)
                std::printf(" %s %.2f", kStepNames[step], Percentile(split.ms[step], 0.5));
        std::printf("\n");
        std::fflush(stdout);
    }
    draw_corner_until(kShowEnd);
    *frames_drawn = drawn;
    FinishShow();
    return true;
}

void AudioCost() {
    RunFolder run;
    std::string error;
    if (!run.Unpack(&error)) return;
    LockstepMusic music("tarnwick.xm", 34);
    constexpr int kSeconds = 60;
    std::vector<int16_t> audio;
    audio.reserve(2 * ModuleStream::kRate);
    const double start = ThreadCpuSeconds();
    for (int second = 1; second <= kSeconds; ++second) {
        audio.clear();
        music.AdvanceTo(static_cast<int64_t>(second) * ModuleStream::kRate, &audio);
    }
    std::printf("audio_cpu_percent %.2f\n", 100.0 * (ThreadCpuSeconds() - start) / kSeconds);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--startup") return StartupRun();
    long frames = 0;
    if (!Frames(&frames)) return 1;
    Startup(argv[0]);
    AudioCost();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_rss_mb %.1f\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    const double per_frame = frames > 0 ? 1.0 / static_cast<double>(frames) : 0.0;
    std::printf("allocs_per_frame %.3f\n", static_cast<double>(allocations.load()) * per_frame);
    std::printf("driver_allocs_per_frame %.3f\n", static_cast<double>(driver_allocations.load()) * per_frame);
    return 0;
}
