// tarnwick-capture run as a program: repeatable pictures, a video whose frame
// count and sound length follow the module's own timing, the same video from
// any number of parts, and clear refusals.
#include <libopenmpt/libopenmpt.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <thread>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness/temp_dir.h"
#include "platform/byte_order.h"

namespace {

struct Outcome {
    int code;
    std::string output;  // standard output and error together
};

// No audio device may be opened: a capture that tried would fail to start
// the music on this driver.
Outcome Capture(const std::string& args, const std::string& environment = "") {
    const std::string command =
        environment + "SDL_AUDIODRIVER=no-such-driver '" TARNWICK_CAPTURE "' " + args + " 2>&1";
    Outcome run{-1, ""};
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Shell(const std::string& command) {
    std::string out;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    pclose(pipe);
    return out;
}

// Width and height from a PNG's header.
std::pair<int, int> PngSize(const std::string& png) {
    auto big = [&](size_t at) {
        return (static_cast<uint8_t>(png[at]) << 24) | (static_cast<uint8_t>(png[at + 1]) << 16) |
               (static_cast<uint8_t>(png[at + 2]) << 8) | static_cast<uint8_t>(png[at + 3]);
    };
    return png.size() < 24 ? std::make_pair(0, 0) : std::make_pair(big(16), big(20));
}

// Seconds from order 34, row 0 to `order`:`row`, by libopenmpt's own reckoning.
double ModuleTime(int order, int row) {
    const std::string xm = Read(TARNWICK_XM);
    openmpt_module* module = openmpt_module_create_from_memory2(xm.data(), xm.size(), nullptr, nullptr,
                                                                nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!module) return -1;
    const double start = openmpt_module_set_position_order_row(module, 34, 0);
    const double at = openmpt_module_set_position_order_row(module, order, row);
    openmpt_module_destroy(module);
    return at - start;
}

TEST(Capture, SamePositionGivesTheSamePictureAndSkippedFramesChangeNothing) {
    TempDir dir;
    // The opening, and the star capture, which copies part of each frame into a texture.
    for (const char* at : {"36:20", "57:9"}) {
        SCOPED_TRACE(at);
        const std::string a = (dir / "a.png").string(), b = (dir / "b.png").string();
        ASSERT_EQ(Capture(std::string("--fps 15 --at ") + at + " -o " + a).code, 0);
        ASSERT_EQ(Capture(std::string("--fps 15 --at ") + at + " -o " + b).code, 0);
        const std::string first = Read(a);
        EXPECT_EQ(PngSize(first), std::make_pair(800, 600));
        EXPECT_GT(first.size(), 10000u) << "a picture, not a black frame";
        EXPECT_EQ(first, Read(b));
    }
    // Frames before --at run with little drawn; drawn in full they must give the same picture.
    const std::filesystem::path frames = dir / "frames";
    const Outcome sequence = Capture("--fps 15 --from 57:4 --to 57:10 -o " + frames.string());
    ASSERT_EQ(sequence.code, 0) << sequence.output;
    std::vector<std::filesystem::path> written;
    for (const auto& entry : std::filesystem::directory_iterator(frames)) written.push_back(entry.path());
    std::sort(written.begin(), written.end());
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(Read(written.back()), Read(dir / "a.png"));
}

TEST(Capture, StillsDrawnInOneRunAreTheStillsDrawnAlone) {
    TempDir dir;
    // The opening, then the star capture, whose textures the frames between
    // carry; at 8 frames a second 57:9 and 57:10 fall on one frame.
    const char* const positions[] = {"36:20", "57:9", "57:10", "60:0"};
    const std::filesystem::path together = dir / "together";
    const Outcome run = Capture("--fps 8 --jobs 1 --at 36:20,57:9,57:10,60:0 -o " + together.string());
    ASSERT_EQ(run.code, 0) << run.output;
    for (const char* at : positions) {
        SCOPED_TRACE(at);
        std::string name = std::string(at) + ".png";
        name[name.find(':')] = '_';
        const std::string alone = (dir / name).string();
        ASSERT_EQ(Capture(std::string("--fps 8 --at ") + at + " -o " + alone).code, 0);
        EXPECT_GT(Read(alone).size(), 10000u) << "a picture, not a black frame";
        EXPECT_TRUE(Read(together / name) == Read(alone)) << "not the picture drawn alone";
    }
}

TEST(Capture, OtherSizeKeepsTheShowsFramingBetweenBlackBars) {
    TempDir dir;
    // The opening, and the star capture, which draws into a corner and then
    // sets the show's viewport back in the middle of the frame.
    for (const char* at : {"36:20", "57:9"}) {
        SCOPED_TRACE(at);
        const std::string wide = (dir / "wide.png").string();
        ASSERT_EQ(Capture(std::string("--fps 15 --at ") + at + " --size 1000x600 -o " + wide).code, 0);
        const std::string png = Read(wide);
        EXPECT_EQ(PngSize(png), std::make_pair(1000, 600));
        // Decoded by ffmpeg: the 100 columns either side of the 800 x 600 box are black.
        const std::string rgb = Shell("ffmpeg -v error -i " + wide + " -f rawvideo -pix_fmt rgb24 -");
        ASSERT_EQ(rgb.size(), 1000u * 600 * 3);
        long outside = 0, inside = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 1000; ++x) {
                const size_t at = (static_cast<size_t>(y) * 1000 + x) * 3;
                const int sum = static_cast<uint8_t>(rgb[at]) + static_cast<uint8_t>(rgb[at + 1]) +
                                static_cast<uint8_t>(rgb[at + 2]);
                (x < 100 || x >= 900 ? outside : inside) += sum;
            }
        EXPECT_EQ(outside, 0);
        EXPECT_GT(inside, 800L * 380 * 10);
    }
}

// A frame of the show drawn at `size`, taken down by area to 200 x 150: each
// of its pixels covers 4 x 4 of the 800 x 600 picture, enough to even out
// where a line's pixels fall and to keep how much of the picture it covers.
std::string TakenDown(const std::filesystem::path& png) {
    return Shell("ffmpeg -v error -i " + png.string() +
                 " -vf scale=200:150:flags=area -f rawvideo -pix_fmt rgb24 -");
}

TEST(Capture, LargerFramesTakenDownLookLikeThe800x600Frame) {
    TempDir dir;
    const char* const positions[] = {"34:0", "36:20", "40:1", "45:10", "50:0",
                                     "57:9", "60:0", "70:0", "76:8", "86:0"};
    const char* const sizes[] = {"800x600", "1440x1080", "2880x2160"};
    auto frame = [&](const char* at, const char* size) {
        std::string name = std::string(at) + ".png";
        name[name.find(':')] = '_';
        return dir / size / name;
    };
    std::string all;
    for (const char* at : positions) all += std::string(all.empty() ? "" : ",") + at;
    // A run a size draws all its stills.
    std::vector<std::thread> runs;
    std::vector<Outcome> outcomes(std::size(sizes));
    for (size_t i = 0; i < outcomes.size(); ++i) {
        runs.emplace_back([&, i] {
            outcomes[i] = Capture("--jobs 1 --at " + all + " --size " + sizes[i] + " -o " + (dir / sizes[i]).string());
        });
    }
    for (std::thread& run : runs) run.join();
    for (const Outcome& outcome : outcomes) ASSERT_EQ(outcome.code, 0) << outcome.output;

    // Measured: at most 1.5 (the lattice at 70:0), where one-pixel lines and
    // five-pixel points at every size gave up to 6.6.
    constexpr double kMostMeanDifference = 2.0;
    for (const char* at : positions) {
        const std::string designed = TakenDown(frame(at, "800x600"));
        ASSERT_EQ(designed.size(), 200u * 150 * 3);
        for (const char* size : {sizes[1], sizes[2]}) {
            SCOPED_TRACE(std::string(at) + " at " + size);
            const std::string larger = TakenDown(frame(at, size));
            ASSERT_EQ(larger.size(), designed.size());
            double difference = 0;
            for (size_t k = 0; k < designed.size(); ++k)
                difference += std::abs(static_cast<uint8_t>(designed[k]) - static_cast<uint8_t>(larger[k]));
            EXPECT_LE(difference / static_cast<double>(designed.size()), kMostMeanDifference);
        }
    }
}

TEST(Capture, VideoHasOneFramePerStepAndTheModulesSoundForExactlyThatLong) {
    TempDir dir;
    const std::string video = (dir / "short.mkv").string();
    constexpr int kFps = 32;
    const Outcome run = Capture("--fps 32 --from 40:1 --to 40:17 --video " + video);
    ASSERT_EQ(run.code, 0) << run.output;

    // Frame k shows time k / fps: the frames from the first at or after 40:1 to the last before 40:17.
    const int expected = static_cast<int>(std::ceil(ModuleTime(40, 17) * kFps)) -
                         static_cast<int>(std::ceil(ModuleTime(40, 1) * kFps));
    ASSERT_GT(expected, 10);
    const std::string frames = Shell("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                                     "stream=nb_read_frames -of csv=p=0 " + video);
    EXPECT_EQ(std::atoi(frames.c_str()), expected);

    const std::string sound = Shell("ffmpeg -v error -i " + video + " -map 0:a -f s16le -ac 2 -ar 44100 -");
    const double sound_frames = static_cast<double>(sound.size()) / 4;
    EXPECT_NEAR(sound_frames, expected * 44100.0 / kFps, 1.0);
    // Not silence: the module's own sound.
    long loud = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(sound.data());
    for (size_t i = 0; i + 1 < sound.size(); i += 2) loud += std::abs(static_cast<int16_t>(LoadLe16(bytes + i)));
    EXPECT_GT(loud, 0);
}

TEST(Capture, SequenceAndVideoSharedAmongPartsAreTheSerialOnes) {
    TempDir dir;
    // Ten frames a second make chunks of 40 frames: two here, the second
    // drawn by a part that ran through the first without drawing it. The
    // opening's backdrop turns a step a frame, so a frame missed or taken
    // twice on the way shows.
    // The sequence, small to stay quick, shows that every frame is named in its place.
    const std::string range = "--fps 10 --from 40:0 --to 41:0";
    for (bool video : {false, true}) {
        SCOPED_TRACE(video ? "video" : "sequence");
        const size_t frame_bytes = video ? 800 * 600 * 3 : 200 * 150 * 3;
        std::string picture[2], sound[2];
        for (int jobs : {1, 2}) {
            const std::string output = (dir / ("jobs" + std::to_string(jobs) + (video ? ".mkv" : ""))).string();
            const Outcome run = Capture(range + " --jobs " + std::to_string(jobs) +
                                        (video ? " --video " : " --size 200x150 -o ") + output);
            ASSERT_EQ(run.code, 0) << run.output;
            // The image sequence reader stops at the first number missing.
            const std::string input = video ? output : output + "/frame_%06d.png";
            picture[jobs - 1] = Shell("ffmpeg -v error -i " + input + " -map 0:v -f rawvideo -pix_fmt rgb24 -");
            if (video) sound[jobs - 1] = Shell("ffmpeg -v error -i " + output + " -map 0:a -f s16le -");
        }
        ASSERT_EQ(picture[0].size() % frame_bytes, 0u);
        ASSERT_GT(picture[0].size() / frame_bytes, 40u) << "more than one chunk";
        ASSERT_EQ(picture[1].size(), picture[0].size());
        size_t differs = 0;
        while (differs < picture[0].size() && picture[0][differs] == picture[1][differs]) ++differs;
        EXPECT_EQ(differs, picture[0].size()) << "frames differ from frame " << differs / frame_bytes;
        if (!video) continue;
        ASSERT_FALSE(sound[0].empty());
        EXPECT_TRUE(sound[0] == sound[1]) << "sound tracks of " << sound[0].size() << " and " << sound[1].size()
                                          << " bytes differ";
    }
}

TEST(Capture, APartThatFailsFailsTheCaptureWithOneMessage) {
    TempDir dir;
    const std::string video = (dir / "none.mkv").string();
    // The parts cannot start their encoders.
    const Outcome run = Capture("--fps 10 --from 40:0 --to 43:0 --jobs 2 --video " + video, "PATH=/nonexistent ");
    EXPECT_EQ(run.code, 1);
    const std::string message = "cannot start ffmpeg";
    const size_t at = run.output.find(message);
    ASSERT_NE(at, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(message, at + 1), std::string::npos) << run.output;
}

// The files under `folder` whose name starts with `prefix`.
int CountFiles(const std::filesystem::path& folder, const std::string& prefix) {
    int count = 0;
    std::error_code failed;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, failed);
         !failed && it != std::filesystem::recursive_directory_iterator(); it.increment(failed))
        count += it->path().filename().string().rfind(prefix, 0) == 0;
    return count;
}

// The process's children, as the kernel lists them.
std::vector<pid_t> Children(pid_t pid) {
    std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    std::vector<pid_t> children;
    for (pid_t child; list >> child;) children.push_back(child);
    return children;
}

bool Running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t state = line.rfind(')');
    return state != std::string::npos && state + 2 < line.size() && line[state + 2] != 'Z';
}

// Stopped from outside, as a session's end or `timeout` stops it, a capture
// ends its parts and removes its run folder, whose pieces can be gigabytes.
TEST(Capture, StoppedFromOutsideItEndsItsPartsAndLeavesNoFilesBehind) {
    TempDir dir;
    const std::filesystem::path scratch = dir / "tmp";
    std::filesystem::create_directory(scratch);
    const std::string video = (dir / "show.mkv").string(), log = (dir / "log").string();
    const pid_t capture = fork();
    ASSERT_GE(capture, 0);
    if (capture == 0) {
        setenv("TMPDIR", scratch.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        if (std::freopen(log.c_str(), "w", stderr))
            execl(TARNWICK_CAPTURE, TARNWICK_CAPTURE, "--fps", "30", "--from", "40:0", "--to", "88:0", "--jobs",
                  "2", "--video", video.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Both parts are drawing once each has begun a piece of its own.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (CountFiles(scratch, "piece_") < 2 && waitpid(capture, nullptr, WNOHANG) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::vector<pid_t> parts = Children(capture);
    ASSERT_GE(CountFiles(scratch, "piece_"), 2) << Read(log);

    kill(capture, SIGTERM);
    int status = 0;
    while (waitpid(capture, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (pid_t part : parts) {
        EXPECT_FALSE(Running(part)) << "part " << part << " still runs";
        kill(part, SIGKILL);
    }
    kill(capture, SIGKILL);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    EXPECT_NE(Read(log).find("stopped: Terminated"), std::string::npos) << Read(log);
    EXPECT_TRUE(std::filesystem::is_empty(scratch)) << CountFiles(scratch, "") << " files left";
}

TEST(Capture, BadArgumentsAreRefusedWithAMessage) {
    TempDir dir;
    std::ofstream(dir / "plain-file") << "x";
    const std::string inside_file = (dir / "plain-file" / "out.png").string();
    struct Case {
        std::string args;
        const char* message;
    };
    const Case cases[] = {
        {"--bogus", "unknown option \"--bogus\""},
        {"--at 33:127 -o x.png", "outside the show"},
        {"--at 89:1 -o x.png", "outside the show"},
        {"--at 89:0 -o x.png", "the show's end"},
        {"--at 50 -o x.png", "ORDER:ROW"},
        {"--at 50:-1 -o x.png", "ORDER:ROW"},
        {"--from 60:0 --to 50:0 -o frames", "--from must come before --to"},
        {"--at 50:0", "nothing to write"},
        {"--at 50:0 -o", "needs a value"},
        {"--at 50:0,40:0 -o frames", "rising"},
        {"--at 50:0,50:0 -o frames", "rising"},
        {"--at 50:0,89:0 -o frames", "the show's end"},
        {"--at 50:0, -o frames", "ORDER:ROW"},
        {"--fps 0 --at 50:0 -o x.png", "--fps"},
        {"--jobs 0 --from 40:0 --to 41:0 -o frames", "--jobs"},
        {"--size 64x48 --at 50:0 -o x.png", "--size"},
        {"--at 50:0 -o " + inside_file, "cannot write"},
        {"--from 40:0 --to 41:0 --video " + inside_file, "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome run = Capture(c.args);
        EXPECT_NE(run.code, 0);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists("x.png"));
}

}  // namespace
