// The show's costs on this machine, printed as a table a script can read:
//
//   size WxH cores N
//   act NAME order O median_ms M p99_ms P floor_ms F ratio R
//   worst NAME ms W at ORDER:ROW longest PART MS
//   audio_cpu_percent A
//   peak_rss_mb R
//   steps NAME STEP MS ... (each act's frame split by the timeline's steps)
//
// Frame times are DrawFrame, swap and glFinish in a frame of 800 x 600, or of
// the size given as `show_bench WxH`, the show run from
// 34:0 at 60 frames a second with the music offline in lock-step; the frames
// between the measured stretches draw only the corner the capture texture
// needs. The floor is a frame that only clears and swaps, timed right after
// each act. The worst frame's longest part is a step's own time on this thread
// (the driver queues its drawing) or "swap_and_finish", where the software
// rasteriser does the drawing queued. The split by steps waits for the driver
// at each step, so its parts add up to more than the frame. Start-up and allocations are the real show's,
// measured from outside it by bench/real_show.sh. Acts named after the size
// are the only ones timed, for a shorter run; the show still runs through.
#include <GL/gl.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "demo/timeline.h"
#include "diag/display.h"
#include "harness/frame_size.h"
#include "harness/offscreen_gl.h"
#include "harness/run_folder.h"
#include "harness/show_stepper.h"
#include "music/lockstep_music.h"
#include "music/module_stream.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFps = 60;
constexpr int kMeasuredFrames = 240;
constexpr int kSplitFrames = 60;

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

// A frame's time and its longest part, timed without waiting for the driver
// between steps, so the frame itself is as the show draws it.
struct FrameTime {
    double ms = 0;
    const char* longest = "";
    double longest_ms = 0;
    Clock::time_point step_start;
    int step = 0;

    void Part(const char* name, Clock::time_point now) {
        const double part = Ms(step_start, now);
        if (part > longest_ms) longest = name, longest_ms = part;
        step_start = now;
    }
    static void Hook(int step, void* self) {
        auto* frame = static_cast<FrameTime*>(self);
        frame->Part(kStepNames[frame->step], Clock::now());
        frame->step = step;
    }
};

FrameTime TimedFrame(OffscreenGl& gl, ShowStepper* show) {
    FrameTime frame;
    const Clock::time_point start = Clock::now();
    frame.step_start = start;
    if (show) {
        SetStepHook(FrameTime::Hook, &frame);
        show->Draw();
        SetStepHook(nullptr, nullptr);
    } else {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    frame.Part(kStepNames[frame.step], Clock::now());
    gl.Swap();
    glFinish();
    const Clock::time_point end = Clock::now();
    frame.Part("swap_and_finish", end);
    frame.ms = Ms(start, end);
    return frame;
}

// The whole show from 34:0 to its end, with the chosen acts' stretches timed.
bool Frames(FrameSize size, const std::vector<std::string>& chosen) {
    RunFolder run;
    std::string error;
    if (!run.Unpack(&error)) {
        std::fprintf(stderr, "show_bench: %s\n", error.c_str());
        return false;
    }
    OffscreenGl gl(size.width, size.height);
    if (!gl.ok()) {
        std::fprintf(stderr, "show_bench: %s\n", gl.error().c_str());
        return false;
    }
    ShowStepper show(kFps);
    if (!show.Start()) return false;

    for (const Act& act : kActs) {
        if (!chosen.empty() && std::find(chosen.begin(), chosen.end(), act.name) == chosen.end()) continue;
        show.RunUpTo(ShowPosition{act.order, 0});
        std::vector<double> times, floor;
        FrameTime worst;
        ShowPosition worst_at;
        for (int i = 0; i < kMeasuredFrames && !show.AtEnd(); ++i) {
            const FrameTime frame = TimedFrame(gl, &show);
            times.push_back(frame.ms);
            if (frame.ms > worst.ms) worst = frame, worst_at = show.Position();
            show.Next();
        }
        for (int i = 0; i < kMeasuredFrames; ++i) floor.push_back(TimedFrame(gl, nullptr).ms);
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
        }
        SetStepHook(nullptr, nullptr);
        const double median = Percentile(times, 0.5), floor_median = Percentile(floor, 0.5);
        std::printf("act %s order %d median_ms %.2f p99_ms %.2f floor_ms %.2f ratio %.1f\n", act.name,
                    act.order, median, Percentile(times, 0.99), floor_median, median / floor_median);
        std::printf("worst %s ms %.2f at %d:%d longest %s %.2f\n", act.name, worst.ms, worst_at.order, worst_at.row,
                    worst.longest, worst.longest_ms);
        std::printf("steps %s", act.name);
        for (int step = 0; step < kSteps; ++step)
            if (split.ms[step].size() * 2 > kSplitFrames)
                std::printf(" %s %.2f", kStepNames[step], Percentile(split.ms[step], 0.5));
        std::printf("\n");
        std::fflush(stdout);
    }
    show.RunUpTo(kShowEnd);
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
    FrameSize size;
    std::vector<std::string> chosen;
    for (int i = 1; i < argc; ++i) {
        const bool known = std::any_of(std::begin(kActs), std::end(kActs),
                                       [&](const Act& act) { return act.name == std::string(argv[i]); });
        if (known) {
            chosen.push_back(argv[i]);
        } else if (i > 1 || !ParseFrameSize(argv[i], &size)) {
            std::fprintf(stderr, "usage: show_bench [WxH] [ACT...]\nacts:");
            for (const Act& act : kActs) std::fprintf(stderr, " %s", act.name);
            std::fprintf(stderr, "\n");
            return 2;
        }
    }
    cpu_set_t cores;
    CPU_ZERO(&cores);
    sched_getaffinity(0, sizeof cores, &cores);
    std::printf("size %dx%d cores %d\n", size.width, size.height, CPU_COUNT(&cores));
    if (!Frames(size, chosen)) return 1;
    AudioCost();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_rss_mb %.1f\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
