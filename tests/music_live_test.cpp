// The live player on SDL's disk driver, watched from the main thread for a
// few seconds of a short module and checked against what the driver wrote:
// where it starts, how fast it goes, that it never goes back, that it agrees
// with the lock-step player, and its end.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "music/audio_output.h"
#include "music/lockstep_music.h"
#include "music/music.h"
#include "harness/disk_audio_tap.h"
#include "harness/temp_dir.h"
#include "harness/square_module.h"

namespace {

constexpr int kRows34 = 48;
constexpr int kRows35 = 16;
constexpr double kRowsPerSecond = 160 * 2 / 5.0 / 3;
constexpr double kFramesPerRow = 44100 / kRowsPerSecond;

struct Reading {
    double ticks;
    int order;
    int row;
    double heard = 0;  // frame of the song heard at `ticks`, from the driver's output
};

// Rows played since order 34, row 0.
int RowIndex(int order, int row) { return order == 34 ? row : kRows34 + row; }

int64_t FirstSound(const std::vector<int16_t>& audio) {
    auto it = std::find_if(audio.begin(), audio.end(), [](int16_t v) { return v != 0; });
    return (it - audio.begin()) / 2;
}

class LivePlayback : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        XmPattern at_34 = EmptyPattern(kRows34);
        CellAt(at_34, 0, 0) = Note(48);
        SaveModule(*dir_ / "tarnwick.xm", StartingAtOrder34({at_34, EmptyPattern(kRows35)}));

        DiskAudioTap tap(dir_->path(), kPacedDeviceFrames);
        {
            ScopedCwd cwd(dir_->path());
            InitMusic();
        }
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        StartMusic(34);
        double end_seen = 0;
        for (;;) {
            // The two calls as the show makes them: one after the other.
            Reading r{0, MusicOrder(), MusicRow()};
            r.ticks = static_cast<double>(SDL_GetPerformanceCounter());
            readings_.push_back(r);
            if (r.order == 35 && r.row == kRows35 - 1 && end_seen == 0) end_seen = r.ticks;
            if (end_seen != 0 && r.ticks - end_seen > 0.6 * frequency) break;
            if (readings_.size() > 20000) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ReleaseMusic();
        tap.Finish();

        offline_audio_ = new std::vector<int16_t>;
        LockstepMusic offline((*dir_ / "tarnwick.xm").c_str(), 34);
        offline.AdvanceTo(static_cast<int64_t>(4 * 44100), offline_audio_);
        // The song's frame 0 in the driver's output: the silence before the start is not part of it.
        const int64_t start = FirstSound(tap.Audio()) - FirstSound(*offline_audio_);
        live_audio_ = new std::vector<int16_t>(tap.Audio().begin() + 2 * start, tap.Audio().end());
        for (Reading& r : readings_) r.heard = tap.FrameAt(r.ticks) - static_cast<double>(start);
    }
    static void TearDownTestSuite() {
        delete dir_;
        delete live_audio_;
        delete offline_audio_;
    }

    static TempDir* dir_;
    static std::vector<Reading> readings_;
    static std::vector<int16_t>* live_audio_;
    static std::vector<int16_t>* offline_audio_;
};

TempDir* LivePlayback::dir_ = nullptr;
std::vector<Reading> LivePlayback::readings_;
std::vector<int16_t>* LivePlayback::live_audio_ = nullptr;
std::vector<int16_t>* LivePlayback::offline_audio_ = nullptr;

TEST_F(LivePlayback, StartsAtOrder34) {
    ASSERT_FALSE(readings_.empty());
    EXPECT_EQ(readings_.front().order, 34);
    EXPECT_LE(readings_.front().row, 1);
}

TEST_F(LivePlayback, PlaysTheSoundOfTheLockstepRenderFromOrder34) {
    // Two seconds: past a second row of order 34, nothing of order 0 before it.
    const size_t compared = 2 * 2 * 44100;
    ASSERT_GE(live_audio_->size(), compared);
    EXPECT_TRUE(std::equal(offline_audio_->begin(), offline_audio_->begin() + compared, live_audio_->begin()));
}

TEST_F(LivePlayback, NeverGoesBack) {
    for (size_t i = 1; i < readings_.size(); ++i) {
        const Reading &a = readings_[i - 1], &b = readings_[i];
        ASSERT_TRUE(b.order == 34 || b.order == 35) << b.order;
        ASSERT_GE(RowIndex(b.order, b.row), RowIndex(a.order, a.row)) << "reading " << i;
    }
}

TEST_F(LivePlayback, AdvancesAtTheModulesTempoAsHeard) {
    // Row changes timed on the driver's output, each by the first reading
    // after it. A change the watcher itself saw late (its previous reading
    // more than 2 ms before) is left out: that lateness is the watcher's
    // scheduling on a busy machine, not the player's tempo.
    const double tight = 0.002 * 44100;
    const Reading* first = nullptr;
    const Reading* last = nullptr;
    int last_row = 0;
    for (size_t i = 1; i < readings_.size(); ++i) {
        const Reading &a = readings_[i - 1], &b = readings_[i];
        if (RowIndex(a.order, a.row) == RowIndex(b.order, b.row)) continue;
        last_row = RowIndex(b.order, b.row);
        if (b.heard - a.heard > tight) continue;
        if (!first) first = &b;
        last = &b;
    }
    EXPECT_EQ(last_row, kRows34 + kRows35 - 1) << "the watcher never saw the last row";
    ASSERT_TRUE(first && last);
    const double rows = RowIndex(last->order, last->row) - RowIndex(first->order, first->row);
    // Over most of the module, the 2 ms either end may be off is far inside 1 %.
    ASSERT_GE(rows, kRows34);
    EXPECT_NEAR(rows / ((last->heard - first->heard) / 44100), kRowsPerSecond, kRowsPerSecond * 0.01);
}

TEST_F(LivePlayback, AgreesWithTheLockstepPlayerWithinOneRow) {
    LockstepMusic offline((*dir_ / "tarnwick.xm").c_str(), 34);
    ASSERT_EQ(offline.Error(), 0);
    for (const Reading& r : readings_) {
        offline.AdvanceTo(std::max<int64_t>(0, static_cast<int64_t>(r.heard)));
        int expected = RowIndex(offline.Order(), offline.Row());
        ASSERT_NEAR(RowIndex(r.order, r.row), expected, 1) << "at frame " << r.heard;
    }
}

TEST_F(LivePlayback, HoldsTheLastOrderAfterTheEnd) {
    const double end = (kRows34 + kRows35) * kFramesPerRow;
    int after_end = 0;
    for (const Reading& r : readings_) {
        if (r.heard < end + 0.15 * 44100) continue;
        ++after_end;
        EXPECT_EQ(r.order, 35);
        EXPECT_EQ(r.row, kRows35 - 1);
    }
    EXPECT_GT(after_end, 10);
}

TEST(LiveRelease, IsHarmlessWhenNothingPlaysAndCanBeRepeated) {
    ReleaseMusic();
    ReleaseMusic();
    EXPECT_EQ(MusicOrder(), 0);
    EXPECT_EQ(MusicRow(), 0);
    StartMusic(34);
    EXPECT_EQ(MusicOrder(), 0);
}

}  // namespace
