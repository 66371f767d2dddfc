/*
 * Draws one frame of the show per DrawFrame call and steers it by the music's position instead of
 * by elapsed time. A frame advances the clock, ends the program at the last order, then walks
 * kSteps from top to bottom and draws each step whose orders and rows match the player. Later
 * steps paint over earlier ones, so the table's order is part of the picture: flashes cover the
 * acts and the letterbox covers everything. ActStretches reads the same table, so changing an
 * act's orders also changes the stretches it reports.
 */
#include "demo/timeline.h"

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "demo/acts.h"
#include "demo/assets.h"
#include "demo/data_files.h"
#include "demo/demo.h"
#include "demo/overlay.h"
#include "demo/show_state.h"
#include "music/music.h"
#include "platform/timer.h"

namespace {

constexpr float kFlashStep = 0.1f;
// Reaching this order ends the show, so the last order that draws is 88.
constexpr int kLastOrder = 89;

// Both ends are inclusive, so windows that share a row both hold on it.
struct RowWindow {
    int first;
    int last;
};

constexpr RowWindow kBeatFlashIn[] = {{8, 13},  {24, 29}, {40, 45},   {56, 61},
                                      {72, 77}, {88, 93}, {104, 109}, {120, 125}};
// Each window opens on the row that closes its partner in kBeatFlashIn. On row 13 steps 2 and 3
// both draw, first the flash in and then the flash out.
constexpr RowWindow kBeatFlashOut[] = {{13, 24}, {29, 40}, {45, 56},   {61, 72},
                                       {77, 88}, {93, 104}, {109, 120}, {125, 130}};
constexpr RowWindow kHitFlashIn[] = {{90, 95}, {105, 110}, {115, 120}};

// Orders first to last, or with `either` only those two.
struct Orders {
    int first;
    int last;
    bool either = false;

    bool Every() const { return first == INT_MIN && last == INT_MAX; }
    // With `either`, {49, 51} leaves out order 50, which a plain range would include.
    bool Has(int order) const { return either ? order == first || order == last : order >= first && order <= last; }
};
constexpr Orders kEveryOrder = {INT_MIN, INT_MAX};

// One window of rows or a list of them; with `only_on` set, the rows count on
// that order alone and every row of the step's other orders passes.
struct Rows {
    RowWindow window = {INT_MIN, INT_MAX};
    // When set, `list` replaces `window`, which then keeps its unbounded default and is not
    // consulted.
    const RowWindow* list = nullptr;
    int count = 0;
    // 0 means the rows count on every order of the step.
    int only_on = 0;

    constexpr Rows() = default;
    constexpr Rows(int first, int last, int only_on_order = 0) : window{first, last}, only_on(only_on_order) {}
    template <int N>
    constexpr Rows(const RowWindow (&windows)[N]) : list(windows), count(N) {}

    bool Any() const { return !list && window.first == INT_MIN && window.last == INT_MAX; }
    bool Has(int row) const {
        if (!list) return row >= window.first && row <= window.last;
        for (int i = 0; i < count; ++i) {
            if (row >= list[i].first && row <= list[i].last) return true;
        }
        return false;
    }
};
constexpr Rows kAnyRow;
constexpr Rows UpToRow(int last) { return {INT_MIN, last}; }
constexpr Rows FromRow(int first) { return {first, INT_MAX}; }
// Rows up to `last` on `order`, every row on the step's other orders.
constexpr Rows UpToRowOn(int order, int last) { return {INT_MIN, last, order}; }

// Clears the level of the opposite fade, as FlashOut does for fade_in_alpha, so a later flash out
// does not carry on from an old value.
void FlashInOverBlack() {
    FlashIn();
    fade_out_alpha = 0;
}

// Runs on every frame of order 64 up to row 4, so the spreads are held at 0 until that window
// ends.
void FlashOutAndCloseTheSpreads() {
    FlashOut();
    for (float& spread : TimelineState.text_spread) spread = 0;
}

void FlashOutAndTurnTheTunnel() {
    FlashOut();
    // Asks the player again, so any order but 49 selects kTex9Slot. In step 19 that is normally
    // order 51.
    TimelineState.tunnel_texture_index = MusicOrder() == 49 ? kTex4Slot : kTex9Slot;
}

// `number` is what the step hook receives; the position in kSteps alone decides when a step draws.
struct Step {
    int number;
    Orders orders;
    Rows rows;
    void (*draw)();
    // Set on the steps that draw an act of the show, not a flash or the bars.
    const char* act = nullptr;
};

// The show: every step whose position holds draws into the frame, in this order.
const Step kSteps[] = {
    // step  orders           rows                  what it draws               the act
    {1,  {34, 47},         UpToRowOn(47, 69),    DrawLineSweep,              "line_sweep"},
    {2,  {44, 46},         kBeatFlashIn,         FlashInOverBlack},
    {3,  {44, 46},         kBeatFlashOut,        FlashOut},
    {4,  {48, 55},         kAnyRow,              DrawOpeningTunnel,          "opening_tunnel"},
    {5,  {56, 67},         kAnyRow,              DrawStarCaptureAct,         "star_capture"},
    {6,  {63, 63},         {115, 125},           FlashInOverBlack},
    {7,  {64, 64},         UpToRow(4),           FlashOutAndCloseTheSpreads},
    {8,  {72, 83},         kAnyRow,              DrawGreetings,              "greetings"},
    {9,  {68, 79},         kAnyRow,              DrawLattice,                "lattice"},
    {10, {80, 83},         kAnyRow,              DrawSecondCapture,          "second_capture"},
    {11, {83, 83},         {110, 115},           FlashInOverBlack},
    {12, {80, 80},         kAnyRow,              FlashOut},
    {13, {84, INT_MAX},    kAnyRow,              DrawEndCredits,             "end_credits"},
    {14, {47, 47},         {70, 75},             FlashIn},
    {15, {47, 47},         FromRow(75),          FlashOut},
    {16, {55, 55},         kHitFlashIn,          FlashIn},
    {17, {56, 56},         kAnyRow,              FlashOut},
    {18, {49, 51, true},   {110, 115},           FlashInOverBlack},
    {19, {49, 51, true},   FromRow(115),         FlashOutAndTurnTheTunnel},
    {20, kEveryOrder,      kAnyRow,              DrawLetterbox},
};

StepHook step_hook = nullptr;
void* step_user = nullptr;

// Every test asks the player afresh, so a frame follows the music even when
// it moves on halfway through the frame.
bool Holds(const Step& step) {
    // Steps for every order draw without consulting the player at all.
    if (step.orders.Every()) return true;
    const int order = MusicOrder();
    if (!step.orders.Has(order)) return false;
    // Step 1 shows the second case: on order 40 it holds on any row because its limit belongs to
    // order 47, while on order 47 it holds at row 69 and stops at row 70.
    if (step.rows.Any() || (step.rows.only_on != 0 && order != step.rows.only_on)) return true;
    return step.rows.Has(MusicRow());
}

void AdvanceClock() {
    int64_t now = 0;
    QueryPerformanceCounter(&now);
    const double q =
        static_cast<double>(now - DemoClock.start_count) / static_cast<double>(DemoClock.frequency);
    // The delta needs the previous frame's `seconds`, so it must be computed before that field is
    // overwritten. The clock's start count and frequency have to be set before the first frame.
    DemoClock.delta = static_cast<float>(q - DemoClock.seconds);
    DemoClock.seconds = static_cast<float>(q);
}

}  // namespace

std::vector<ActStretch> ActStretches() {
    // The earliest order of any act, 34 with this table; flashes and bars have no act name and do
    // not count.
    int first = INT_MAX;
    for (const Step& step : kSteps)
        if (step.act != nullptr) first = std::min(first, step.orders.first);
    std::vector<ActStretch> stretches;
    // Stopping before kLastOrder also bounds the credits, whose own range runs to INT_MAX.
    for (int order = first; order < kLastOrder; ++order) {
        std::string name;
        for (const Step& step : kSteps) {
            // Rows are ignored here. Names join in table order, so orders 72 to 79 become
            // "greetings+lattice" and 80 to 83 "greetings+second_capture".
            if (step.act == nullptr || !step.orders.Has(order)) continue;
            if (!name.empty()) name += '+';
            name += step.act;
        }
        // Only the previous stretch is compared, so an act set that came back after a gap would
        // open a new stretch.
        if (!stretches.empty() && stretches.back().name == name)
            stretches.back().last_order = order;
        else
            stretches.push_back({name, order, order});
    }
    return stretches;
}

void SetStepHook(StepHook hook, void* user) {
    step_hook = hook;
    step_user = user;
}

void FlashIn() { FadeInQuad(SceneTextures[kWhiteSlot], kFlashStep); }

void FlashOut() {
    FadeOutQuad(SceneTextures[kWhiteSlot], kFlashStep);
    fade_in_alpha = 0;
}

void DrawLetterbox() {
    // Both states stay disabled on return; whatever draws next has to enable what it needs.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glLoadIdentity();
    // The black texture darkens the bars whatever colour is current.
    glBindTexture(GL_TEXTURE_2D, SceneTextures[kBlackSlot]);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    // At this depth SetShowView's 45 degree view reaches about 0.9 * tan(22.5) = 0.37 up and down.
    // A bar from 0.25 to 0.5 therefore runs past the picture's edge and leaves no gap.
    glVertex3f(-1, 0.25f, -0.9f);
    glTexCoord2f(0, 1);
    glVertex3f(-1, 0.5f, -0.9f);
    glTexCoord2f(1, 1);
    glVertex3f(1, 0.5f, -0.9f);
    glTexCoord2f(1, 0);
    glVertex3f(1, 0.25f, -0.9f);
    glEnd();
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(-1, -0.25f, -0.9f);
    glTexCoord2f(0, 1);
    glVertex3f(-1, -0.5f, -0.9f);
    glTexCoord2f(1, 1);
    glVertex3f(1, -0.5f, -0.9f);
    glTexCoord2f(1, 0);
    glVertex3f(1, -0.25f, -0.9f);
    glEnd();
}

void DrawFrame() {
    AdvanceClock();
    // The spin grows by a fixed amount per frame, whereas the sweep phase below follows real time
    // at 0.1 a second.
    DemoClock.spin += 2.0f;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    TimelineState.sweep_phase += DemoClock.delta / 10;

    // Tested before any step, so nothing of the last order is drawn. FinishShow must come first
    // because exit does not return.
    if (MusicOrder() == kLastOrder) {
        FinishShow();
        std::exit(0);
    }

    for (const Step& step : kSteps) {
        if (!Holds(step)) continue;
        // The hook runs only for steps that hold, which lets an observer tell which step the
        // following GL calls belong to.
        if (step_hook != nullptr) step_hook(step.number, step_user);
        step.draw();
    }
    glFlush();
}
