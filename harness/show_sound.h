#pragma once
// The show's sound as the capture makes its sound track: the music alone,
// stepped at a fixed frame rate through the show's own player (its master
// volume included), in the folder the data program filled.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "harness/show_position.h"

// Frames counted from the show's start at 34:0.
struct FrameRange {
    int64_t first = 0;
    int64_t end = 0;
};

// One frame's interleaved stereo sound and where the music was at the frame;
// false stops the steps there.
using FrameSound = std::function<bool(ShowPosition at, const std::vector<int16_t>& sound)>;

// Steps the music from the show's start past the frames before `from`, then
// hands each frame before `to` (or before the show's end) to `each`; `range`
// gets the frames handed over. False with `error` set when the music cannot
// start or ends before `from`.
bool StepShowSound(int fps, ShowPosition from, ShowPosition to, const FrameSound& each, FrameRange* range,
                   std::string* error);

struct ShowSound {
    std::vector<int16_t> stereo;  // at ModuleStream::kRate
    // Where each order's first frame starts in `stereo`, in stereo frames.
    std::vector<std::pair<int, int64_t>> order_starts;
};

// The whole show's sound, 34:0 to its end, at the capture's frame step.
bool RenderShowSound(int fps, ShowSound* sound, std::string* error);
