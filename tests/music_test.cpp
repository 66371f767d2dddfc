// The player's pieces that need no device: error texts, the version check, the
// position log and clock, and the module played in lock-step with a clock.
#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt_ext.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include "music/library_version.h"
#include "music/lockstep_music.h"
#include "music/music.h"
#include "music/module_file.h"
#include "music/music_error.h"
#include "music/playback_clock.h"
#include "music/position_log.h"
#include "harness/temp_dir.h"
#include "harness/square_module.h"

namespace {

// Codes 0 to 18 have their own texts; 19 is the first past the table, and with 1000 and -1 it
// checks that out-of-range codes on both sides get the fallback. The trailing space in code 12's
// text is part of the expected value.
TEST(MusicErrorText, GivesTheTableAndUnknownForAnythingElse) {
    const std::pair<int, const char*> cases[] = {
        {0, "No errors"},
        {1, "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first."},
        {2, "This command failed because FSOUND_Init was not called"},
        {3, "Error initializing output device."},
        {4, "The output device is already in use and cannot be reused."},
        {5, "Playing the sound failed."},
        {6, "Soundcard does not support the features needed for this soundsystem (16bit stereo output)"},
        {7, "Error setting cooperative level for hardware."},
        {8, "Error creating hardware sound buffer."},
        {9, "File not found"},
        {10, "Unknown file format"},
        {11, "Error loading file"},
        {12, "Not enough memory "},
        {13, "The version number of this file format is not supported"},
        {14, "An invalid parameter was passed to this function"},
        {15, "Tried to use an EAX command on a non EAX enabled channel or output."},
        {16, "Failed to allocate a new channel"},
        {17, "Recording not supported on this device"},
        {18, "Required Mediaplayer codec is not installed"},
        {19, "Unknown error"},
        {1000, "Unknown error"},
        {-1, "Unknown error"},
    };
    for (const auto& [code, text] : cases) EXPECT_STREQ(MusicErrorText(code), text) << "code " << code;
}

TEST(LibraryVersion, AcceptsTheBuildVersionAndLaterOnly) {
    constexpr uint32_t required = OPENMPT_API_VERSION_MAKE(0, 6, 9);
    const std::pair<uint32_t, bool> cases[] = {
        {OPENMPT_API_VERSION_MAKE(0, 6, 9), true},   {OPENMPT_API_VERSION_MAKE(0, 6, 10), true},
        {OPENMPT_API_VERSION_MAKE(0, 7, 0), true},   {OPENMPT_API_VERSION_MAKE(1, 0, 0), true},
        {OPENMPT_API_VERSION_MAKE(0, 6, 8), false},  {OPENMPT_API_VERSION_MAKE(0, 5, 30), false},
    };
    for (const auto& [found, accepted] : cases) EXPECT_EQ(LibraryVersionAccepted(found, required), accepted) << found;
    // The message names the version required, not the one found.
    EXPECT_EQ(WrongVersionLine(required),
              "Error : You are using the wrong DLL version!  You should be using libopenmpt 0.6.9\n");
}

TEST(PositionLog, AnswersTheLastPositionNotedAtOrBeforeASample) {
    PositionLog log;
    // Reset supplies the answer for every sample before the first Add, so samples 0 to 2066 give
    // row 0.
    log.Reset({34, 0});
    log.Add(2067, {34, 1});
    log.Add(4134, {34, 2});
    // Each change is probed on the sample before it and on the sample itself; 1 << 30 lies far
    // past the last entry and must still give the newest one.
    const std::pair<int64_t, int> cases[] = {{0, 0}, {2066, 0}, {2067, 1}, {4133, 1}, {4134, 2}, {1 << 30, 2}};
    for (const auto& [sample, row] : cases) {
        EXPECT_EQ(log.At(sample).order, 34);
        EXPECT_EQ(log.At(sample).row, row) << "sample " << sample;
    }
    // An entry left over from before the reset would still answer row 2 at sample 4134.
    log.Reset({5, 7});
    EXPECT_EQ(log.At(4134).order, 5);
    EXPECT_EQ(log.At(4134).row, 7);
}

TEST(PositionLog, ReaderOnAnotherThreadSeesWholeEntriesInOrder) {
    PositionLog log;
    log.Reset({0, 0});
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // Order and row together encode i: the largest order is 199999 / 64 = 3124, so the wrap at
        // 4096 is not reached and order * 64 + row gives i back.
        for (int i = 1; i < 200000; ++i) log.Add(int64_t{i} * 10, {i / 64 % 4096, i % 64});
        done = true;
    });
    int last = 0;
    while (!done) {
        // A sample beyond all that the writer notes (the last is 1999990) asks for the newest
        // entry each time.
        MusicPosition p = log.At(int64_t{1} << 40);
        int index = p.order * 64 + p.row;
        // A half-written entry would show up as a step back: between i = 63 (order 0, row 63) and
        // i = 64 (order 1, row 0), the old order with the new row would give 0.
        ASSERT_GE(index, last);
        last = index;
    }
    writer.join();
    EXPECT_EQ(log.At(int64_t{1} << 40).row, 199999 % 64);
    EXPECT_EQ(log.At(1999990).order, 199999 / 64);
}

TEST(PlaybackClock, FollowsTheDeviceWithoutGoingBackOrAheadOfIt) {
    // One tick per sample keeps the figures readable.
    PlaybackClock clock(44100, 44100);
    EXPECT_EQ(clock.Audible(5000), 0) << "nothing is heard before the first callback";

    // A card still holding 882 frames when asked for 882 more at tick 10000.
    clock.OnCallback(1764, 882, 882, 10000);
    // The block starts at frame 1764 with 882 frames queued ahead of it, so frame 1764 - 882 = 882
    // is heard at tick 10000 and one more with each tick. The limit is the block's end, 1764 + 882
    // = 2646, reached at tick 11764.
    const std::pair<int64_t, int64_t> cases[] = {
        {10000, 882}, {10400, 1282}, {10882, 1764}, {12000, 2646},  // stops where the given sound ends
    };
    for (const auto& [now, audible] : cases) EXPECT_EQ(clock.Audible(now), audible) << "tick " << now;

    // A late callback must not take back what was already answered.
    clock.OnCallback(2646, 882, 882, 12100);
    // By the new callback alone the answers would be 1764 at tick 12100 and 2164 at tick 12500,
    // both behind the 2646 already given, so that value is held. At tick 13000 the new estimate,
    // 1764 + 900 = 2664, has overtaken it.
    EXPECT_EQ(clock.Audible(12100), 2646);
    EXPECT_EQ(clock.Audible(12500), 2646);
    EXPECT_EQ(clock.Audible(13000), 2664);

    // Reset must also forget the highest answer given, or the smaller positions of the next start
    // would be held back by it.
    clock.Reset();
    EXPECT_EQ(clock.Audible(13000), 0);
    // A driver that counts a buffer as heard once handed over.
    clock.OnCallback(0, 882, 0, 20000);
    EXPECT_EQ(clock.Audible(20441), 441);

    // A server that will play the first frame 1000 frames from now.
    clock.Reset();
    clock.OnCallback(882, 882, 1882, 30000);
    // Here the delay exceeds the block's position: 882 - 1882 = -1000 at tick 30000. Negative
    // positions are answered as 0 until tick 31000, after which the count runs on.
    EXPECT_EQ(clock.Audible(30500), 0);
    EXPECT_EQ(clock.Audible(31000), 0);
    EXPECT_EQ(clock.Audible(31300), 300);
}

// Rows and tempo as in the show: speed 3, tempo 160.
constexpr double kFramesPerRow = 3 * 44100 * 2.5 / 160;

// Orders 0..33 play pattern 0, whose first row sounds; the start at order 34
// must not let any of it be heard.
XmModule TestSong(int rows_34 = 48, int rows_35 = 16) {
    XmPattern at_34 = EmptyPattern(rows_34);
    // The note is on row 1, not row 0, so any sound during the first row can only have come from
    // somewhere other than order 34.
    CellAt(at_34, 1, 0) = Note(48);
    return StartingAtOrder34({at_34, EmptyPattern(rows_35)});
}

class LockstepTest : public testing::Test {
protected:
    // Each call writes the same file name, so a second song in one test replaces the first; load a
    // module before writing the next.
    std::filesystem::path Write(const XmModule& song) {
        std::filesystem::path path = dir_ / "test.xm";
        SaveModule(path, song);
        return path;
    }
    TempDir dir_;
};

// The bounds count single samples of interleaved stereo, so callers double their frame numbers. A
// range reaching past the end is checked only as far as the audio goes, and an empty one counts as
// silent.
bool Silent(const std::vector<int16_t>& audio, size_t from, size_t to) {
    for (size_t i = from; i < to && i < audio.size(); ++i)
        if (audio[i] != 0) return false;
    return true;
}

TEST_F(LockstepTest, StartsAtOrder34Row0WithNothingOfOrder0) {
    LockstepMusic music(Write(TestSong()).string().c_str(), 34);
    ASSERT_EQ(music.Error(), 0);
    EXPECT_EQ(music.Order(), 34);
    EXPECT_EQ(music.Row(), 0);
    std::vector<int16_t> audio;
    music.AdvanceTo(static_cast<int64_t>(2 * kFramesPerRow), &audio);
    ASSERT_EQ(audio.size(), static_cast<size_t>(2 * music.Frame()));
    EXPECT_TRUE(Silent(audio, 0, 2 * static_cast<size_t>(kFramesPerRow)));
    EXPECT_FALSE(Silent(audio, 2 * static_cast<size_t>(kFramesPerRow), audio.size()));
}

// Where libopenmpt itself starts each row, found by rendering one frame at a time.
std::vector<int64_t> RowStarts(const std::filesystem::path& path, int rows) {
    int error = 0;
    ModulePtr module = LoadModule(path.string().c_str(), &error);
    // The plain handle belongs to the extended module, so it must not be destroyed on its own and
    // is valid only while `module` lives.
    openmpt_module* player = openmpt_module_ext_get_module(module.get());
    openmpt_module_set_position_order_row(player, 34, 0);
    std::vector<int64_t> starts;
    int16_t frame[2];
    for (int64_t rendered = 0; static_cast<int>(starts.size()) < rows; ++rendered) {
        openmpt_module_read_interleaved_stereo(player, 44100, 1, frame);
        // The size of `starts` doubles as the number of the row now playing, so starts[0] is where
        // row 1 begins. Only row numbers are compared, not orders, so `rows` must not exceed the
        // length of the pattern at order 34, where numbering starts again from 0.
        if (openmpt_module_get_current_row(player) != static_cast<int>(starts.size())) starts.push_back(rendered);
    }
    return starts;
}

TEST_F(LockstepTest, RowsBeginWithinHalfASubBlockOfWhereTheyAreRendered) {
    struct Tempo {
        int speed, tempo;
    };
    // A row lasts speed * 44100 * 2.5 / tempo frames: about 2067, 5292, 432 and 106805 for these
    // four, so both very short and very long rows are covered.
    for (Tempo t : {Tempo{3, 160}, Tempo{6, 125}, Tempo{1, 255}, Tempo{31, 32}}) {
        XmModule song = TestSong();
        song.speed = t.speed;
        song.tempo = t.tempo;
        std::filesystem::path path = Write(song);
        std::vector<int64_t> starts = RowStarts(path, 12);
        LockstepMusic music(path.string().c_str(), 34);
        ASSERT_EQ(music.Error(), 0);
        int row = 0;
        for (int64_t frame = 1; row < 12; ++frame) {
            music.AdvanceTo(frame);
            if (music.Row() == row) continue;
            ASSERT_EQ(music.Row(), row + 1) << "speed " << t.speed << " tempo " << t.tempo;
            // `row` is still the row just left, so starts[row] is the start of the row just
            // entered.
            EXPECT_NEAR(frame, starts[row], ModuleStream::kSubBlock / 2)
                << "row " << row + 1 << " speed " << t.speed << " tempo " << t.tempo;
            ++row;
        }
    }
}

TEST_F(LockstepTest, KeepsTheLastOrderOnceTheSongHasEnded) {
    LockstepMusic music(Write(TestSong(4, 2)).string().c_str(), 34);
    ASSERT_EQ(music.Error(), 0);
    std::vector<std::pair<int, int>> seen;
    // The song is 6 rows long and the clock runs for 12, leaving as much time again for a loop or
    // a jump back to show. Steps of 100 frames cannot skip a row of about 2067.
    for (int64_t frame = 0; frame < static_cast<int64_t>(12 * kFramesPerRow); frame += 100) {
        music.AdvanceTo(frame);
        // Only changes are recorded, so a return to an earlier position would add an entry and
        // break the comparison.
        if (seen.empty() || seen.back() != std::make_pair(music.Order(), music.Row()))
            seen.emplace_back(music.Order(), music.Row());
    }
    EXPECT_TRUE(music.Ended());
    const std::vector<std::pair<int, int>> expected = {{34, 0}, {34, 1}, {34, 2}, {34, 3}, {35, 0}, {35, 1}};
    EXPECT_EQ(seen, expected);
}

TEST_F(LockstepTest, SameSoundAndPositionsHoweverTheClockSteps) {
    std::filesystem::path path = Write(TestSong());
    LockstepMusic by_video_frame(path.string().c_str(), 34), by_sample(path.string().c_str(), 34);
    std::vector<int16_t> a, b;
    // 735 frames is one picture at 60 per second, and a multiple of 7.
    for (int64_t frame = 735; frame <= 735 * 100; frame += 735) {
        // The second player covers each picture in 105 steps of 7 frames, so both stand at the
        // same frame when compared. Both vectors collect the sound of the whole run.
        by_video_frame.AdvanceTo(frame, &a);
        while (by_sample.Frame() < frame) by_sample.AdvanceTo(by_sample.Frame() + 7, &b);
        ASSERT_EQ(by_video_frame.Order(), by_sample.Order()) << frame;
        ASSERT_EQ(by_video_frame.Row(), by_sample.Row()) << frame;
    }
    EXPECT_EQ(a, b);
}

// More channels than the format holds: a one-channel module whose every
// `channels` rows are read as one row once the header and the patterns' row
// counts say so.
std::vector<uint8_t> Widened(const XmModule& one_channel, int channels) {
    std::vector<uint8_t> bytes;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has one
    // to return.
    EXPECT_TRUE(WriteXmFile(one_channel, bytes, error)) << error;
    // Only the low byte of each little-endian 16-bit count is patched, here and for the rows
    // below, so `channels` and the original row count must be under 256, and the rows divisible by
    // `channels`.
    bytes[68] = static_cast<uint8_t>(channels);
    size_t pattern = 60 + 276;
    for (const XmPattern& p : one_channel.patterns) {
        bytes[pattern + 5] = static_cast<uint8_t>(p.rows / channels);
        // A pattern is a 9-byte header, with the packed data size at offset 7, followed by that
        // data. Regrouping cells leaves the size unchanged, so it still leads to the next pattern.
        pattern += 9 + (bytes[pattern + 7] | bytes[pattern + 8] << 8);
    }
    return bytes;
}

TEST_F(LockstepTest, MixesNoChannelBeyondThe32nd) {
    constexpr int kChannels = 41;
    // Channels count from 0: 31 is the 32nd and must be heard, 32 is the first that must not, and
    // 40 is the last of the 41.
    for (int channel : {31, 32, 40}) {
        XmModule song = SquareWaveModule(1);
        song.patterns.assign(2, EmptyPattern(4 * kChannels, 1));
        CellAt(song.patterns[0], 0, 0, 1) = Note(48);
        // With one channel, cell number `channel` is a row; after widening, 164 rows become 4 rows
        // of 41 and this note lands on row 0 of that channel.
        CellAt(song.patterns[1], channel, 0, 1) = Note(48);
        song.orders.assign(34, 0);
        song.orders.push_back(1);
        const std::vector<uint8_t> bytes = Widened(song, kChannels);
        std::filesystem::path path = dir_ / "wide.xm";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the player opens it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        LockstepMusic music(path.string().c_str(), 34);
        ASSERT_EQ(music.Error(), 0);
        std::vector<int16_t> audio;
        music.AdvanceTo(4410, &audio);
        EXPECT_EQ(Silent(audio, 0, audio.size()), channel >= 32) << "channel " << channel;
    }
}

TEST_F(LockstepTest, TellsWhyAFileCannotBePlayed) {
    std::filesystem::path text = dir_ / "text.xm", empty = dir_ / "empty.xm", folder = dir_ / "folder.xm";
    std::ofstream(text) << "not music at all\n";
    // Braces are needed: with parentheses this would declare a variable named `empty` instead of
    // creating the file.
    std::ofstream{empty};
    // A folder exists under its name but cannot be read as a file, which separates a failed load
    // from a missing file.
    std::filesystem::create_directory(folder);
    const std::pair<std::filesystem::path, int> cases[] = {
        {dir_ / "missing.xm", kMusicFileNotFound},
        {text, kMusicUnknownFormat},
        {empty, kMusicUnknownFormat},
        {folder, kMusicLoadFailed},
    };
    for (const auto& [path, error] : cases) EXPECT_EQ(LockstepMusic(path.string().c_str(), 34).Error(), error) << path;
}

TEST_F(LockstepTest, PositionSourceStandsInForThePlayer) {
    LockstepMusic music(Write(TestSong()).string().c_str(), 34);
    // Five and a half rows lands mid-row, about 1033 frames from either change, so the small
    // rounding of row starts cannot alter the answer.
    music.AdvanceTo(static_cast<int64_t>(5.5 * kFramesPerRow));
    SetMusicPositionSource(&music);
    EXPECT_EQ(MusicOrder(), 34);
    EXPECT_EQ(MusicRow(), 5);
    // The source is shared by the whole process and `music` is local, so it must be withdrawn
    // before the test returns.
    SetMusicPositionSource(nullptr);
    EXPECT_EQ(MusicOrder(), 0) << "no player has been started";
    EXPECT_EQ(MusicRow(), 0);
}

}  // namespace
