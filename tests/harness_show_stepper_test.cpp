// The run-up the capture tool and the frame tests step the show through: it
// stops at the first frame at its goal, draws only the capture corner on the
// way and the whole frame again once there, and never runs past the end.
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "demo/demo.h"
#include "diag/display.h"
#include "harness/offscreen_gl.h"
#include "harness/run_folder.h"
#include "harness/show_stepper.h"

namespace {

constexpr int kFps = 5;

// Drawing the frame at the show's end ends the process, with 0: while one of
// these lives, that fails the test instead.
class EndOfProcessFails {
public:
    EndOfProcessFails() {
        armed_ = true;
        std::atexit(Check);
    }
    ~EndOfProcessFails() { armed_ = false; }

private:
    static void Check() {
        if (!armed_) return;
        std::fflush(stdout);
        std::fputs("the process ended inside the test: the frame at the show's end was drawn\n", stderr);
        std::_Exit(1);
    }
    static inline bool armed_ = false;
};

// Where the music is at each frame of the show, by the music alone.
std::vector<ShowPosition> FramePositions() {
    std::vector<ShowPosition> positions;
    ShowStepper music(kFps);
    EXPECT_TRUE(music.MusicLoaded());
    for (; !music.AtEnd(); music.Next()) positions.push_back(music.Position());
    return positions;
}

int64_t FirstFrameAt(const std::vector<ShowPosition>& positions, ShowPosition at) {
    int64_t frame = 0;
    while (frame < static_cast<int64_t>(positions.size()) && positions[frame] < at) ++frame;
    return frame;
}

TEST(ShowStepper, RunUpStopsAtTheFirstFrameAtItsGoalDrawingOnlyTheCaptureCorner) {
    const EndOfProcessFails guard;
    OffscreenGl gl(800, 600);
    ASSERT_TRUE(gl.ok()) << gl.error();
    RunFolder run;
    std::string error;
    ASSERT_TRUE(run.Unpack(&error)) << error;
    const std::vector<ShowPosition> positions = FramePositions();
    ASSERT_GT(positions.size(), 400u);
    // Goals some frame lands on and goals between frames; the second is where
    // the first left the show, with no frame to pass.
    const ShowPosition goals[] = {positions[60], positions[60], {40, 1}, positions[250], {57, 9}};
    ShowStepper show(kFps);
    ASSERT_TRUE(show.Start());

    int64_t passed = 0;
    bool only_corner = true;
    const auto each_frame = [&] {
        ++passed;
        GLint box[4] = {};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        only_corner = only_corner && glIsEnabled(GL_SCISSOR_TEST) && box[0] == 0 && box[1] == 0 &&
                      box[2] == 128 && box[3] == 96;
    };
    for (ShowPosition goal : goals) {
        SCOPED_TRACE(std::to_string(goal.order) + ":" + std::to_string(goal.row));
        show.RunUpTo(goal, each_frame);
        EXPECT_EQ(show.Frame(), FirstFrameAt(positions, goal));
        EXPECT_EQ(passed, show.Frame());
        EXPECT_TRUE(only_corner);
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
        show.Draw();
    }
    const int64_t frame = show.Frame() + 7;
    show.RunUpToFrame(frame);
    EXPECT_EQ(show.Frame(), frame);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));

    show.RunUpTo(kShowEnd);
    EXPECT_TRUE(show.AtEnd());
    EXPECT_EQ(show.Frame(), static_cast<int64_t>(positions.size()));
    show.RunUpToFrame(show.Frame() + 10);
    EXPECT_EQ(show.Frame(), static_cast<int64_t>(positions.size()));
    FinishShow();
}

}  // namespace
