#include "demo/timeline.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstdlib>

#include "demo/acts.h"
#include "demo/assets.h"
#include "demo/demo.h"
#include "demo/overlay.h"
#include "demo/show_state.h"
#include "music/music.h"
#include "platform/timer.h"

namespace {

constexpr int kWhite = 5;
constexpr int kBlack = 15;
constexpr float kFlashStep = 0.1f;
constexpr int kLastOrder = 89;

struct RowWindow {
    int first;
    int last;
};

constexpr RowWindow kBeatFlashIn[] = {{8, 13},  {24, 29}, {40, 45},   {56, 61},
                                      {72, 77}, {88, 93}, {104, 109}, {120, 125}};
constexpr RowWindow kBeatFlashOut[] = {{13, 24}, {29, 40}, {45, 56},   {61, 72},
                                       {77, 88}, {93, 104}, {109, 120}, {125, 130}};
constexpr RowWindow kHitFlashIn[] = {{90, 95}, {105, 110}, {115, 120}};

StepHook step_hook = nullptr;
void* step_user = nullptr;

template <int N>
bool RowIn(int row, const RowWindow (&windows)[N]) {
    for (const RowWindow& w : windows) {
        if (row >= w.first && row <= w.last) return true;
    }
    return false;
}

// Every test asks the player afresh, so a frame follows the music even when
// it moves on halfway through the frame.
bool OrderIn(int first, int last) {
    const int o = MusicOrder();
    return o >= first && o <= last;
}

bool OrderIs(int order) { return MusicOrder() == order; }

bool OrderIsEither(int first, int second) {
    const int o = MusicOrder();
    return o == first || o == second;
}

bool RowBetween(int first, int last) {
    const int r = MusicRow();
    return r >= first && r <= last;
}

bool Runs(int step, bool test) {
    if (test && step_hook != nullptr) step_hook(step, step_user);
    return test;
}

void AdvanceClock() {
    int64_t now = 0;
    QueryPerformanceCounter(&now);
    const double q =
        static_cast<double>(now - DemoClock.start_count) / static_cast<double>(DemoClock.frequency);
    DemoClock.delta = static_cast<float>(q - DemoClock.seconds);
    DemoClock.seconds = static_cast<float>(q);
}

}  // namespace

void SetStepHook(StepHook hook, void* user) {
    step_hook = hook;
    step_user = user;
}

void FlashIn() { FadeInQuad(SceneTextures[kWhite], kFlashStep); }

void FlashOut() {
    FadeOutQuad(SceneTextures[kWhite], kFlashStep);
    fade_in_alpha = 0;
}

void DrawLetterbox() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glLoadIdentity();
    // The black texture darkens the bars whatever colour is current.
    glBindTexture(GL_TEXTURE_2D, SceneTextures[kBlack]);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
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
    DemoClock.spin += 2.0f;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    TimelineState.sweep_phase += DemoClock.delta / 10;

    if (OrderIs(kLastOrder)) {
        FinishShow();
        std::exit(0);
    }

    if (Runs(1, OrderIn(34, 47) && (!OrderIs(47) || MusicRow() < 70))) DrawLineSweep();
    if (Runs(2, OrderIn(44, 46) && RowIn(MusicRow(), kBeatFlashIn))) {
        FlashIn();
        fade_out_alpha = 0;
    }
    if (Runs(3, OrderIn(44, 46) && RowIn(MusicRow(), kBeatFlashOut))) FlashOut();
    if (Runs(4, OrderIn(48, 55))) DrawOpeningTunnel();
    if (Runs(5, OrderIn(56, 67))) DrawStarCaptureAct();
    if (Runs(6, OrderIs(63) && RowBetween(115, 125))) {
        FlashIn();
        fade_out_alpha = 0;
    }
    if (Runs(7, OrderIs(64) && MusicRow() <= 4)) {
        FlashOut();
        for (float& spread : TimelineState.text_spread) spread = 0;
    }
    if (Runs(8, OrderIn(72, 83))) DrawGreetings();
    if (Runs(9, OrderIn(68, 79))) DrawLattice();
    if (Runs(10, OrderIn(80, 83))) DrawSecondCapture();
    if (Runs(11, OrderIs(83) && RowBetween(110, 115))) {
        FlashIn();
        fade_out_alpha = 0;
    }
    if (Runs(12, OrderIs(80))) FlashOut();
    if (Runs(13, MusicOrder() >= 84)) DrawEndCredits();
    if (Runs(14, OrderIs(47) && RowBetween(70, 75))) FlashIn();
    if (Runs(15, OrderIs(47) && MusicRow() >= 75)) FlashOut();
    if (Runs(16, OrderIs(55) && RowIn(MusicRow(), kHitFlashIn))) FlashIn();
    if (Runs(17, OrderIs(56))) FlashOut();
    if (Runs(18, OrderIsEither(49, 51) && RowBetween(110, 115))) {
        FlashIn();
        fade_out_alpha = 0;
    }
    if (Runs(19, OrderIsEither(49, 51) && MusicRow() >= 115)) {
        FlashOut();
        TimelineState.tunnel_texture_index = OrderIs(49) ? 12 : 11;
    }
    Runs(20, true);
    DrawLetterbox();
    glFlush();
}
