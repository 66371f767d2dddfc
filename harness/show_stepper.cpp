/*
 * Steps the show frame by frame, with picture and music both driven by one counter, frame_. Start
 * hands that counter and music_ to the show as its clock and position; Draw then shows the current
 * frame and Next moves counter and music on together. The RunUp methods repeat that pair to reach
 * a later point.
 */
#include "harness/show_stepper.h"

#include <GL/gl.h>

#include "demo/demo.h"
#include "diag/display.h"
#include "music/module_stream.h"
#include "music/music.h"
#include "platform/timer.h"

ShowStepper::ShowStepper(int fps) : fps_(fps), music_("tarnwick.xm", kShowStart.order) {}

ShowStepper::~ShowStepper() {
    // Both sources point into this object, so they are withdrawn before its members go.
    SetMusicPositionSource(nullptr);
    SetPerformanceCounterSource(nullptr, nullptr, 0);
}

int64_t ShowStepper::CounterNow(void* stepper) { return static_cast<ShowStepper*>(stepper)->frame_; }

bool ShowStepper::Start() {
    if (!MusicLoaded()) return false;
    // The counter ticks once a frame: the show's clock reads frame / fps.
    SetPerformanceCounterSource(CounterNow, this, fps_);
    SetMusicPositionSource(&music_);
    // This has to be set before InitMusic, so InitDemo comes last.
    SetMusicOffline(true);
    return InitDemo();
}

ShowPosition ShowStepper::Position() { return ShowPosition{music_.Order(), music_.Row()}; }

bool ShowStepper::AtEnd() { return music_.Ended() || !(Position() < kShowEnd); }

void ShowStepper::Draw() { DrawFrame(); }

void ShowStepper::Next(std::vector<int16_t>* audio) {
    ++frame_;
    music_.AdvanceTo(SampleOf(frame_), audio);
}

int64_t ShowStepper::SampleOf(int64_t frame) const {
    // Worked from the whole frame count, so rounding never adds up: at 64 fps frame 1 is sample
    // 689 and frame 64 exactly 44100.
    return frame * ModuleStream::kRate / fps_;
}

void ShowStepper::RunUpTo(ShowPosition at, const std::function<void()>& each_frame) {
    RunUpWhile([&] { return Position() < at; }, each_frame);
}

void ShowStepper::RunUpToFrame(int64_t frame) {
    RunUpWhile([&] { return frame_ < frame; }, {});
}

// The star capture copies a 128 x 96 corner of the picture. Out of line, as
// bench/own_code_share.sh zeroes its counts on entering it.
[[gnu::noinline]] void ShowStepper::DrawOnlyCaptureCorner(bool only) {
    if (only) {
        const ShowPicture corner = CaptureCorner();
        glScissor(corner.x, corner.y, corner.width, corner.height);
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void ShowStepper::RunUpWhile(const std::function<bool()>& before, const std::function<void()>& each_frame) {
    DrawOnlyCaptureCorner(true);
    while (!AtEnd() && before()) {
        Draw();
        Next();
        if (each_frame) each_frame();
    }
    // Lifts the scissor again, so that the next Draw covers the whole picture.
    DrawOnlyCaptureCorner(false);
}
