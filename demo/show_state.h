#pragma once
// The show's values that outlive a frame: the scene clock, the timeline's own
// values and the fade alphas. Each exists once for the whole program.
#include <cstdint>

#include "demo/data_files.h"

struct DemoClockRecord {
    int64_t start_count = 0;  // counter value at the show's start
    int64_t frequency = 0;    // counter ticks per second
    float seconds = 0;        // time since the start, at the start of this frame
    float delta = 0;          // change of `seconds` since the previous frame
    float spin = 0;           // degrees, +2 every frame
};
extern DemoClockRecord DemoClock;

struct TimelineStateRecord {
    float sweep_phase = 0;
    float text_spread[7] = {};
    int32_t tunnel_texture_index = kGridSlot;
};
// Spreads that serve a second purpose: the end credits' rise, and the capture
// stack's depth offset (the star's retreat in the tunnel zoom, greeting 3's
// spread under the second capture).
constexpr int kCreditRiseSpread = 0;
constexpr int kStackDepthSpread = 2;
extern TimelineStateRecord TimelineState;

extern float fade_in_alpha;   // starts at 0
extern float fade_out_alpha;  // starts at 1
