/*
 * Draws the show one frame at a time at chosen music positions and checks what each frame did. A
 * test sets the order and row, moves a manual counter on and calls DrawFrame; a step hook tells
 * which steps ran, while the picture, the two flash alphas and TimelineState tell what they left
 * behind. Those alphas and that state live outside the fixture and carry over from frame to frame,
 * so a table of flash frames is one sequence whose rows depend on those before. ResetShowState
 * gives each fixture test its start. The last test compares the list of acts with fixed order
 * ranges and draws nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

#include "demo/assets.h"
#include "demo/demo.h"
#include "demo/show_state.h"
#include "demo/timeline.h"
#include "demo_support.h"
#include "diag/display.h"
#include "support/gl_test_context.h"

namespace {

class TimelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        SetShowView(800, 600);
        glEnable(GL_TEXTURE_2D);
        glClearColor(0, 0, 0, 0.5f);
        SceneTextures[5] = MakeSolidTexture(255, 255, 255);
        SceneTextures[15] = MakeSolidTexture(0, 0, 0);
        ResetShowState();
        SetStepHook(Record, &steps);
    }
    // The hook holds a raw pointer to this fixture's vector, so it is taken out before the fixture
    // is destroyed; a frame drawn later would otherwise write to a dead object.
    void TearDown() override { SetStepHook(nullptr, nullptr); }

    static void Record(int step, void* user) { static_cast<std::vector<int>*>(user)->push_back(step); }

public:
    // Draws one frame 16 counter ticks after the last and returns a copy of the steps it ran. The
    // list is emptied first, so it holds this frame alone. It is public because the free function
    // ExpectFlashes calls it.
    std::vector<int> Frame(int order, int row) {
        position.Set(order, row);
        steps.clear();
        counter.now += 16;
        DrawFrame();
        return steps;
    }

    // The brightness the flashes added in the middle of the picture.
    int Middle() {
        uint8_t rgb[3];
        // The centre of the 800 x 600 picture lies well between the letterbox bars, so they do not
        // darken the reading.
        gl.Pixel(400, 300, rgb);
        return rgb[0];
    }

protected:
    GlTestContext gl;
    FixedPosition position{34, 0};
    ManualCounter counter;
    std::vector<int> steps;
};

TEST_F(TimelineTest, StepsRunByPositionInListOrder) {
    struct Case {
        int order, row;
        std::vector<int> steps;
    };
    // Neighbouring rows pin down where a step's window ends. Step 14 still runs at 47:75 together
    // with step 15, and at 47:76 step 15 runs without it. An order between two others need not
    // share their steps: 49:115 and 51:127 have step 19, 50:115 does not.
    const Case cases[] = {
        {33, 0, {20}},          {34, 0, {1, 20}},          {44, 7, {1, 20}},
        {44, 8, {1, 2, 20}},    {44, 13, {1, 2, 3, 20}},   {44, 14, {1, 3, 20}},
        {46, 125, {1, 2, 3, 20}}, {46, 130, {1, 3, 20}},   {46, 131, {1, 20}},
        {47, 69, {1, 20}},      {47, 70, {14, 20}},        {47, 75, {14, 15, 20}},
        {47, 76, {15, 20}},     {48, 0, {4, 20}},          {49, 109, {4, 20}},
        {49, 110, {4, 18, 20}}, {49, 115, {4, 18, 19, 20}}, {51, 127, {4, 19, 20}},
        {50, 115, {4, 20}},     {55, 90, {4, 16, 20}},     {55, 96, {4, 20}},
        {55, 120, {4, 16, 20}}, {55, 121, {4, 20}},        {55, 122, {4, 20}},
        {56, 0, {5, 17, 20}},   {63, 114, {5, 20}},        {63, 115, {5, 6, 20}},
        {63, 126, {5, 20}},     {64, 4, {5, 7, 20}},       {64, 5, {5, 20}},
        {68, 0, {9, 20}},       {72, 70, {8, 9, 20}},      {72, 71, {8, 9, 20}},
        {80, 0, {8, 10, 12, 20}}, {83, 110, {8, 10, 11, 20}}, {83, 116, {8, 10, 20}},
        {84, 5, {13, 20}},      {84, 6, {13, 20}},         {88, 127, {13, 20}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Frame(c.order, c.row), c.steps) << "at " << c.order << ":" << c.row;
    }
}

TEST_F(TimelineTest, PrologueAdvancesClockSpinAndSweepEveryFrame) {
    // DrawFrame is called directly here, since Frame would add its own 16 ticks. The counter is in
    // milliseconds: 250 gives 0.25 seconds, and the move on to 750 gives a delta of 0.5. The
    // second delta is twice the first, yet spin grows by the same 2, so it counts frames and not
    // time.
    counter.now = 250;
    position.Set(70, 0);
    DrawFrame();
    EXPECT_FLOAT_EQ(DemoClock.seconds, 0.25f);
    EXPECT_FLOAT_EQ(DemoClock.delta, 0.25f);
    EXPECT_FLOAT_EQ(DemoClock.spin, 2.0f);
    counter.now = 750;
    DrawFrame();
    EXPECT_FLOAT_EQ(DemoClock.seconds, 0.75f);
    EXPECT_FLOAT_EQ(DemoClock.delta, 0.5f);
    EXPECT_FLOAT_EQ(DemoClock.spin, 4.0f);
    // No sweep is drawn at order 70, yet its phase keeps growing.
    EXPECT_FLOAT_EQ(TimelineState.sweep_phase, 0.075f);
}

// Each row: the position of one frame, the flash brightness it shows and the
// alphas it leaves.
struct FlashFrame {
    int order, row;
    double shown;
    float in_after, out_after;
};

// Draws the rows as consecutive frames without a reset between them. A flash is drawn with the
// alpha it had before the frame and the alpha is changed afterwards, so the brightness in one row
// is normally the alpha left by the row before.
void ExpectFlashes(TimelineTest* test, const std::vector<FlashFrame>& frames) {
    for (size_t i = 0; i < frames.size(); ++i) {
        const FlashFrame& f = frames[i];
        test->Frame(f.order, f.row);
        SCOPED_TRACE(::testing::Message() << "frame " << i << " at " << f.order << ":" << f.row);
        // The picture holds whole 8-bit levels, so 0.1 x 255 = 25.5 cannot be met exactly; two
        // levels of slack absorb the rounding.
        EXPECT_NEAR(test->Middle(), f.shown * 255, 2);
        EXPECT_NEAR(fade_in_alpha, f.in_after, 1e-5);
        EXPECT_NEAR(fade_out_alpha, f.out_after, 1e-5);
    }
}

TEST_F(TimelineTest, BeatFlashesRiseUntilTheirFlashOutRow) {
    // Where both windows are open, step 2 first sets the fade-out alpha to 0 and step 3 then takes
    // 0.1 off and zeroes the fade-in. That is why repeating row 13 leaves -0.1 again, and why row
    // 24 goes from -0.2 back to -0.1 instead of on to -0.3.
    ExpectFlashes(this, {
                            {44, 8, 0.0, 0.1f, 0.0f},
                            {44, 9, 0.1, 0.2f, 0.0f},
                            {44, 12, 0.2, 0.3f, 0.0f},
                            // Both windows: the first frame shows the flash, later ones do not.
                            {44, 13, 0.3, 0.0f, -0.1f},
                            {44, 13, 0.0, 0.0f, -0.1f},
                            {44, 14, 0.0, 0.0f, -0.2f},
                            {44, 24, 0.0, 0.0f, -0.1f},
                            {44, 25, 0.0, 0.1f, 0.0f},
                            {44, 25, 0.1, 0.2f, 0.0f},
                        });
}

TEST_F(TimelineTest, FlashInPastTenFramesStaysFullWhite) {
    std::vector<FlashFrame> frames;
    for (int i = 0; i < 12; ++i) {
        // The alpha itself is not clamped: the twelfth frame draws with 1.1 and leaves 1.2, but
        // the picture cannot get brighter than 1.0, hence the fmin on the shown value alone.
        const float drawn = 0.1f * i;
        frames.push_back({47, 70, std::fmin(drawn, 1.0), drawn + 0.1f, 1.0f});
    }
    ExpectFlashes(this, frames);
}

TEST_F(TimelineTest, OrderFortySevenFlashEndsAtRowSeventyFive) {
    ExpectFlashes(this, {
                            {47, 69, 0.0, 0.0f, 1.0f},
                            {47, 70, 0.0, 0.1f, 1.0f},
                            {47, 74, 0.1, 0.2f, 1.0f},
                            // Step 15's quad still has the untouched 1.0 of a run that
                            // skipped the beat flashes.
                            {47, 75, 1.0, 0.0f, 0.9f},
                            {47, 76, 0.9, 0.0f, 0.8f},
                        });
}

TEST_F(TimelineTest, StepSixteenWindowsContinueFromTheFirst) {
    // Between its windows step 16 rests and the fade-in alpha keeps its value: row 100 shows
    // nothing and leaves 0.3, and row 105 goes on from that 0.3. At 56:0 step 17 draws the
    // fade-out alpha, still 1.0 because step 16 never cleared it, then lowers it to 0.9 and zeroes
    // the fade-in.
    ExpectFlashes(this, {
                            {55, 90, 0.0, 0.1f, 1.0f},
                            {55, 91, 0.1, 0.2f, 1.0f},
                            {55, 95, 0.2, 0.3f, 1.0f},
                            {55, 100, 0.0, 0.3f, 1.0f},
                            {55, 105, 0.3, 0.4f, 1.0f},
                            {55, 115, 0.4, 0.5f, 1.0f},
                            {56, 0, 1.0, 0.0f, 0.9f},
                        });
}

TEST_F(TimelineTest, FirstFlashInOfTheZeroingStepsClearsFadeOut) {
    struct Case {
        int order, row;
        float out_after;
    };
    const Case cases[] = {
        {44, 8, 0.0f},    // step 2
        {63, 115, 0.0f},  // step 6
        {83, 110, 0.0f},  // step 11
        {49, 110, 0.0f},  // step 18
        {47, 70, 1.0f},   // step 14 writes nothing after its flash
        {55, 90, 1.0f},   // step 16 neither
    };
    for (const Case& c : cases) {
        // The reset puts the fade-out alpha back to 1.0. Without it the 0 left by the earlier
        // cases would remain, and the last two, which expect an untouched 1.0, would fail.
        ResetShowState();
        Frame(c.order, c.row);
        EXPECT_FLOAT_EQ(fade_out_alpha, c.out_after) << "at " << c.order << ":" << c.row;
    }
}

TEST_F(TimelineTest, StepNineteenPicksTheTunnelTexture) {
    struct Case {
        std::vector<std::pair<int, int>> frames;
        int index;
    };
    // The index changes when step 19 runs and otherwise keeps its value: 2 after a reset, 12 from
    // order 49, 11 from order 51. Going back from 51 to 49 therefore gives 12 again, while going
    // on to 55 or back to 48, where the step does not run, leaves 11.
    const Case cases[] = {
        {{{49, 114}}, 2},
        {{{49, 115}}, 12},
        {{{51, 115}}, 11},
        {{{49, 120}, {50, 0}, {51, 127}}, 11},
        {{{51, 120}, {52, 0}, {49, 127}}, 12},
        {{{51, 120}, {55, 0}, {48, 0}}, 11},
    };
    for (const Case& c : cases) {
        ResetShowState();
        for (auto [order, row] : c.frames) Frame(order, row);
        EXPECT_EQ(TimelineState.tunnel_texture_index, c.index);
    }
}

TEST_F(TimelineTest, StepSevenZeroesEverySpread) {
    // A value other than 0 in each element shows that the step writes the whole array. Row 4 is
    // the last row of order 64 at which step 7 runs.
    for (float& spread : TimelineState.text_spread) spread = 3;
    Frame(64, 4);
    for (float spread : TimelineState.text_spread) EXPECT_EQ(spread, 0);
}

TEST_F(TimelineTest, LetterboxBarsCoverAboutNinetyNineRowsTopAndBottom) {
    // A flash draws with the alpha it finds, so setting 1 beforehand makes the very first frame
    // fully white.
    fade_in_alpha = 1;
    Frame(47, 70);  // a full-white flash behind the bars
    const std::vector<uint8_t> rgb = gl.ReadPixels();
    // The pixels come bottom row first, so row 0 from the top is row 599 of the buffer.
    auto red = [&](int x, int row_from_top) { return rgb[((599 - row_from_top) * 800 + x) * 3]; };
    for (int x : {0, 400, 799}) {
        // Rows 98 to 100 and 499 to 501 are left unchecked, so an edge may fall a row or so either
        // way. The columns at 0 and 799 show that the bars reach both sides.
        for (int row = 0; row <= 97; ++row) ASSERT_EQ(red(x, row), 0) << x << "," << row;
        for (int row = 101; row <= 498; ++row) ASSERT_EQ(red(x, row), 255) << x << "," << row;
        for (int row = 502; row < 600; ++row) ASSERT_EQ(red(x, row), 0) << x << "," << row;
    }
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

// Cut where the set of acts changes; the overlaps of greetings with the
// lattice and the second capture are stretches of their own.
TEST(ActStretchesTest, CoverTheShowCutWhereTheActsChange) {
    struct Expected {
        const char* name;
        int first, last;
    };
    // The ranges join without a gap from 34 to 88. They agree with the steps listed above: step 9
    // without step 8 at order 68, both at 72, and step 8 with step 10 from 80.
    const Expected expected[] = {{"line_sweep", 34, 47},
                                 {"opening_tunnel", 48, 55},
                                 {"star_capture", 56, 67},
                                 {"lattice", 68, 71},
                                 {"greetings+lattice", 72, 79},
                                 {"greetings+second_capture", 80, 83},
                                 {"end_credits", 84, 88}};
    const std::vector<ActStretch> stretches = ActStretches();
    // Fatal on purpose: the loop below indexes both lists by the same counter and would run past
    // the shorter one.
    ASSERT_EQ(stretches.size(), std::size(expected));
    for (size_t i = 0; i < stretches.size(); ++i) {
        EXPECT_EQ(stretches[i].name, expected[i].name) << i;
        EXPECT_EQ(stretches[i].first_order, expected[i].first) << i;
        EXPECT_EQ(stretches[i].last_order, expected[i].last) << i;
    }
}

}  // namespace
