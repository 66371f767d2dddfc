#include "demo/acts.h"
#include "demo/show_state.h"
#include "demo/show_texts.h"
#include "demo/text_writer.h"
#include "music/music.h"

namespace {

// A greeting joins after `row` of `order` and stays to the end of the step.
struct GreetingEntry {
    int order;
    int row;
    float y;
};

const GreetingEntry kEntries[kGreetingCount] = {
    {72, -1, 0.5f}, {72, 70, 0.0f}, {72, 120, -0.2f}, {73, 40, 0.0f},
    {73, 80, 0.2f}, {73, 120, 0.0f}, {74, 40, 0.0f},
};

bool HasJoined(const GreetingEntry& entry) {
    return (MusicOrder() >= entry.order && MusicRow() > entry.row) || MusicOrder() >= entry.order + 1;
}

}  // namespace

void DrawGreetings() {
    float* spread = TimelineState.text_spread;
    for (int i = 0; i < kGreetingCount; ++i) {
        // The first greeting shows in every frame of the step; it asks the player nothing.
        if (i > 0 && !HasJoined(kEntries[i])) continue;
        spread[i] = DrawSplitText(kGreetings[i], kEntries[i].y, spread[i]);
    }
}
