// Frame times of whatever show runs on this X display, per act, told from
// outside it: the X server reports every picture of the frame's size put on
// the screen (the DAMAGE extension, raw rectangles on the root; 800 x 600, a
// new window's, unless --frame WxH names another, such as a fullscreen
// window's whole display), and each one is a frame
// presented, at the server's own time of it (milliseconds), not when this
// program got to read the event. Started before the show; on SIGTERM or SIGINT it prints a line
// per act: frames, frames per second, and the median, 95th percentile and
// longest time between two frames, then the 99th percentile. Acts given as
// arguments, NAME FIRST_ORDER LAST_ORDER each, stand in for its own.
// The show is to have played to its own end:
// its first frame is taken as order 34, row 0, where its music starts, and its
// last as order 89, row 0, where it ends itself; the acts fall between them as
// in the composed module, whose speed and tempo never change. The stretch
// between the two is kept because an audio device's clock, the dummy one's
// too, need not run at the pace of the system's.
//
// Works the same for a native program and for one under Wine, which puts its
// OpenGL frames on the same X server through the same Mesa.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness/frame_size.h"
#include "harness/server_frames.h"
#include "tarnwick_song.h"

namespace {

volatile std::sig_atomic_t stop = 0;

void Stop(int) { stop = 1; }

struct Act {
    std::string name;
    int first, last;
};
std::vector<Act> acts = {{"line_sweep", 34, 47},  {"opening_tunnel", 48, 55}, {"star_capture", 56, 67},
                         {"lattice", 68, 79},     {"second_capture", 80, 83}, {"end_credits", 84, 88}};

bool ArgumentsFrom(int argc, char** argv, FrameSize* frame) {
    int next = 1;
    if (argc > 1 && std::string(argv[1]) == "--frame") {
        if (argc < 3 || !ParseFrameSize(argv[2], frame)) return false;
        next = 3;
    }
    if (argc == next) return true;
    if ((argc - next) % 3 != 0) return false;
    acts.clear();
    for (int i = next; i < argc; i += 3) {
        const int first = std::atoi(argv[i + 1]), last = std::atoi(argv[i + 2]);
        if (first < kShowFirstOrder || last < first || last >= kFinalOrder) return false;
        acts.push_back({argv[i], first, last});
    }
    return true;
}

// Seconds from the show's start to the start of each order from 34 on.
std::vector<double> OrderStarts() {
    const XmModule module = ComposeTarnwick();
    const double row_seconds = module.speed * 2.5 / module.tempo;
    std::vector<double> starts(kFinalOrder + 1, 0.0);
    double t = 0;
    for (int order = kShowFirstOrder; order <= kFinalOrder; ++order) {
        starts[order] = t;
        t += module.patterns[module.orders[order]].rows * row_seconds;
    }
    return starts;
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

void Report(const std::vector<int64_t>& frames) {
    if (frames.size() < 2) {
        std::printf("window_frames: %zu frames seen\n", frames.size());
        return;
    }
    const std::vector<double> starts = OrderStarts();
    const double shown = static_cast<double>(frames.back() - frames.front()) / 1e9;
    const double stretch = shown / starts[kFinalOrder];
    std::printf("%-15s %7s %7s %9s %9s %9s %9s\n", "act", "frames", "fps", "median_ms", "p95_ms", "max_ms",
                "p99_ms");
    for (const Act& act : acts) {
        const double from = starts[act.first] * stretch;
        const double to = starts[act.last + 1] * stretch;
        std::vector<double> gaps;
        for (size_t i = 1; i < frames.size(); ++i) {
            const double at = static_cast<double>(frames[i] - frames[0]) / 1e9;
            if (at >= from && at < to) gaps.push_back(static_cast<double>(frames[i] - frames[i - 1]) / 1e6);
        }
        if (gaps.empty()) {
            std::printf("%-15s %7d\n", act.name.c_str(), 0);
            continue;
        }
        std::printf("%-15s %7zu %7.1f %9.2f %9.2f %9.2f %9.2f\n", act.name.c_str(), gaps.size(),
                    static_cast<double>(gaps.size()) / (to - from), Percentile(gaps, 0.5), Percentile(gaps, 0.95),
                    *std::max_element(gaps.begin(), gaps.end()), Percentile(gaps, 0.99));
    }
    std::printf("shown %.1f s, the module's %.1f s\n", shown, starts[kFinalOrder]);
}

}  // namespace

int main(int argc, char** argv) {
    FrameSize frame;
    if (!ArgumentsFrom(argc, argv, &frame)) {
        std::fprintf(stderr, "usage: window_frames [--frame WxH] [NAME FIRST_ORDER LAST_ORDER]...\n");
        return 2;
    }
    ServerFrames server(frame.width, frame.height);
    if (!server.ok()) {
        std::fprintf(stderr, "window_frames: %s\n", server.error().c_str());
        return 1;
    }
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);
    // Whoever started us may wait for this line before starting the show.
    std::fprintf(stderr, "window_frames: watching\n");

    // Server times in nanoseconds from the first frame; the server's 32-bit
    // millisecond clock may wrap during a show.
    std::vector<int64_t> frames;
    frames.reserve(1 << 16);
    uint32_t last = 0, at = 0;
    while (!stop) {
        if (!server.Next(100, &at)) continue;
        const int64_t step = frames.empty() ? 0 : static_cast<uint32_t>(at - last);
        frames.push_back((frames.empty() ? 0 : frames.back()) + step * 1000000);
        last = at;
    }
    Report(frames);
    return 0;
}
