// The live player through the tests' PulseAudio server, with the player's own
// half-second delay (far longer than SDL's default buffer), against a
// recording of what the server played: the sound whole, and each row reported
// when the server plays it. Skipped where no server answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "music/music.h"
#include "harness/heard_rows.h"
#include "harness/monitor_recorder.h"
#include "harness/temp_dir.h"
#include "harness/square_module.h"

namespace {

constexpr int kRows34 = 48;
constexpr int kRows35 = 16;
constexpr double kRowsPerSecond = 160 * 2 / 5.0 / 3;

// A different note on every row, so that each row start has a sound of its own.
XmModule EveryRowSong() {
    XmPattern first = EmptyPattern(kRows34), second = EmptyPattern(kRows35);
    for (int row = 0; row < kRows34; ++row) CellAt(first, row, 0) = Note(36 + row * 5 % 24);
    for (int row = 0; row < kRows35; ++row) CellAt(second, row, 0) = Note(39 + row * 7 % 24);
    return StartingAtOrder34({first, second});
}

class ServerPlayback : public testing::Test {
protected:
    static void SetUpTestSuite() {
        recorder_ = new MonitorRecorder;
        if (!recorder_->Recording()) return;
        dir_ = new TempDir;
        SaveModule(*dir_ / "tarnwick.xm", EveryRowSong());
        render_ = new ModuleRender(RenderModule((*dir_ / "tarnwick.xm").c_str(), 34, 60));

        setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
        setenv("PULSE_SINK", recorder_->SinkName().c_str(), 1);
        {
            ScopedCwd cwd(dir_->path());
            InitMusic();
        }
        StartMusic(34);
        // The song, and the start-up of a null sink that was idle: up to two seconds.
        reported_ = new std::vector<RowMark>(WatchRows(static_cast<double>(render_->audio.size() / 2) / 44100 + 3));
        underflows_ = MusicUnderflows();
        ReleaseMusic();
        unsetenv("PULSE_SINK");
        recorder_->Stop();
        heard_ = new HeardRows(CompareRows(*render_, *reported_, *recorder_));
    }
    static void TearDownTestSuite() {
        delete recorder_;
        delete dir_;
        delete render_;
        delete reported_;
        delete heard_;
    }
    void SetUp() override {
        if (!heard_) GTEST_SKIP() << "no sound server answers";
    }

    static MonitorRecorder* recorder_;
    static TempDir* dir_;
    static ModuleRender* render_;
    static std::vector<RowMark>* reported_;
    static HeardRows* heard_;
    static int underflows_;
};

MonitorRecorder* ServerPlayback::recorder_ = nullptr;
TempDir* ServerPlayback::dir_ = nullptr;
ModuleRender* ServerPlayback::render_ = nullptr;
std::vector<RowMark>* ServerPlayback::reported_ = nullptr;
HeardRows* ServerPlayback::heard_ = nullptr;
int ServerPlayback::underflows_ = -1;

TEST_F(ServerPlayback, PlaysTheLockstepSoundWhole) {
    // From the first row found in the recording (the monitor may start after
    // the first sound) to the song's end, sample for sample.
    ASSERT_GE(heard_->first_found, 0);
    // Whose fault a gap is: the player's stream ran dry, or the recorder fell behind.
    SCOPED_TRACE(testing::Message() << "server underflows " << underflows_ << ", recorder overflows "
                                    << recorder_->Overflows());
    const std::vector<int16_t>& recorded = recorder_->Audio();
    const std::vector<int16_t>& rendered = render_->audio;
    const auto song = rendered.begin() + 2 * heard_->first_found;
    const auto heard = recorded.begin() + 2 * heard_->first_heard;
    ASSERT_GE(recorded.end() - heard, rendered.end() - song);
    EXPECT_TRUE(std::equal(song, rendered.end(), heard));
    EXPECT_EQ(heard_->unmatched, 0);
    EXPECT_EQ(heard_->jumps, 0);
    EXPECT_EQ(heard_->silent_blocks, 0);
}

TEST_F(ServerPlayback, ReportsEachRowWhenTheServerPlaysIt) {
    // Every row but the first, which is reported before a sound.
    ASSERT_EQ(heard_->errors_ms.size() + heard_->untimed, static_cast<size_t>(kRows34 + kRows35 - 1));
    // Rows the watcher saw late are not timed; a busy machine leaves enough.
    ASSERT_GE(heard_->errors_ms.size(), static_cast<size_t>(kRows34 + kRows35) / 4) << heard_->untimed << " untimed";
    std::vector<double> magnitude;
    for (double e : heard_->errors_ms) magnitude.push_back(std::fabs(e));
    EXPECT_LE(Percentile(magnitude, 0.5), 5.0);
    // Never the row before or after the one heard.
    EXPECT_LT(Percentile(magnitude, 1.0), 1000 / kRowsPerSecond / 2);
}

}  // namespace
