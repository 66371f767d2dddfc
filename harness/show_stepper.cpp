/*
 * Replaces the show's clock and music position with ones driven by a frame counter, so that time
 * moves only when Next is called. Start installs both before InitDemo runs.
 */
#include "harness/show_stepper.h"

#include "demo/demo.h"
#include "music/module_stream.h"
#include "music/music.h"
#include "platform/timer.h"

ShowStepper::ShowStepper(int fps) : fps_(fps), music_("tarnwick.xm", kShowStart.order) {}

// Both sources point into this object, so they are withdrawn before it goes.
ShowStepper::~ShowStepper() {
    SetMusicPositionSource(nullptr);
    SetPerformanceCounterSource(nullptr, nullptr, 0);
}

int64_t ShowStepper::CounterNow(void* stepper) { return static_cast<ShowStepper*>(stepper)->frame_; }

bool ShowStepper::Start() {
    if (!MusicLoaded()) return false;
    // The counter ticks once a frame: the show's clock reads frame / fps.
    SetPerformanceCounterSource(CounterNow, this, fps_);
    SetMusicPositionSource(&music_);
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

// Computed afresh from frame 0, so rounding never builds up: at 60 fps, frame 90 lies at one and a
// half times kRate.
int64_t ShowStepper::SampleOf(int64_t frame) const {
    return frame * ModuleStream::kRate / fps_;
}
