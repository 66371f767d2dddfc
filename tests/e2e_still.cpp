// The real shell showing one frame of the show: each window cycle runs the
// show from its very start up to TARNWICK_STILL ("50:0") at the capture
// tool's frame step, with the music offline, and from then on draws that same
// frame again and again, its clock held and the values the show moves on each
// frame put back, so the window shows what tarnwick-capture --at draws at the
// window's size. The browser's build of it (tests/web/still/) is the page's.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "demo/bezier.h"
#include "demo/demo.h"
#include "demo/effects.h"
#include "demo/show_state.h"
#include "harness/show_position.h"
#include "harness/show_stepper.h"

namespace {
constexpr int kCaptureFps = 60;
std::unique_ptr<ShowStepper> show;
bool starting = false;
bool held = false;

struct Moving {
    DemoClockRecord clock;
    TimelineStateRecord timeline;
    float fade_in, fade_out, depth, angle, phase;
    GLfloat points[16][3];
};
Moving at_start, kept;
bool started_once = false;

void Keep(Moving& kept) {
    kept = {DemoClock, TimelineState, fade_in_alpha, fade_out_alpha, tunnel_depth, tunnel_angle, backdrop_phase, {}};
    std::copy(&bezier_points[0][0], &bezier_points[0][0] + 48, &kept.points[0][0]);
}

void PutBack(const Moving& kept) {
    // The counter's rate is read once, by the first start.
    const int64_t frequency = DemoClock.frequency;
    DemoClock = kept.clock;
    DemoClock.frequency = frequency;
    TimelineState = kept.timeline;
    fade_in_alpha = kept.fade_in;
    fade_out_alpha = kept.fade_out;
    tunnel_depth = kept.depth;
    tunnel_angle = kept.angle;
    backdrop_phase = kept.phase;
    std::copy(&kept.points[0][0], &kept.points[0][0] + 48, &bezier_points[0][0]);
}
}  // namespace

// Nothing natively, where no window waits on the run-up; the browser's build
// gives the page its turns here.
[[gnu::weak]] void BetweenRunUpFrames() {}

extern "C" void __real__Z9DrawFramev();
extern "C" void __wrap__Z9DrawFramev() {
    if (held) PutBack(kept);
    __real__Z9DrawFramev();
}

extern "C" bool __real__Z8InitDemov();
extern "C" bool __wrap__Z8InitDemov() {
    // The stepper starts the show itself.
    if (starting) return __real__Z8InitDemov();
    const char* still = std::getenv("TARNWICK_STILL");
    ShowPosition at{50, 0};
    if (still && !ParseShowPosition(still, &at)) {
        std::fprintf(stderr, "TARNWICK_STILL is not ORDER:ROW: %s\n", still);
        return false;
    }
    held = false;
    if (!started_once) Keep(at_start);
    started_once = true;
    PutBack(at_start);
    show.reset();
    show = std::make_unique<ShowStepper>(kCaptureFps);
    starting = true;
    const bool started = show->Start();
    starting = false;
    if (!started) return false;
    show->RunUpTo(at, BetweenRunUpFrames);
    Keep(kept);
    held = true;
    return true;
}
