// Every way the start of the music can fail ends the process with exit code 1
// and one line on standard output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "harness/temp_dir.h"
#include "harness/square_module.h"

namespace {

struct Outcome {
    int exit_code;
    std::string output;
};

// Runs the start of the music in `dir` with SDL's audio driver `driver`,
// under an address-space limit when `memory_limit` is not 0.
Outcome RunInit(const std::filesystem::path& dir, const char* driver, rlim_t memory_limit = 0,
                const char* mode = nullptr) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        setenv("SDL_AUDIODRIVER", driver, 1);
        if (memory_limit != 0) {
            rlimit limit{memory_limit, memory_limit};
            setrlimit(RLIMIT_AS, &limit);
        }
        dup2(out[1], STDOUT_FILENO);
        int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, STDERR_FILENO);
        close(out[0]);
        execl(MUSIC_INIT_MAIN, MUSIC_INIT_MAIN, mode, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string output;
    char buffer[256];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(got));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

void WriteModule(const std::filesystem::path& path) {
    XmModule song = SquareWaveModule();
    song.patterns = {EmptyPattern(16)};
    CellAt(song.patterns[0], 0, 0) = Note(48);
    song.orders.assign(40, 0);
    SaveModule(path, song);
}

struct InitCase {
    const char* name;
    std::function<void(const std::filesystem::path& module)> setup;
    const char* driver;
    int exit_code;
    const char* output;
};

void PrintTo(const InitCase& c, std::ostream* out) { *out << c.name; }

class MusicInit : public testing::TestWithParam<InitCase> {};

TEST_P(MusicInit, EndsWithTheExpectedLine) {
    TempDir dir;
    GetParam().setup(dir / "tarnwick.xm");
    Outcome outcome = RunInit(dir.path(), GetParam().driver);
    EXPECT_EQ(outcome.exit_code, GetParam().exit_code);
    EXPECT_EQ(outcome.output, GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MusicInit,
    testing::Values(
        InitCase{"Plays", WriteModule, "dummy", 0, "playing 34 0\n"},
        InitCase{"MissingFile", [](const std::filesystem::path&) {}, "dummy", 1, "File not found\n"},
        InitCase{"NotAModule",
                 [](const std::filesystem::path& p) { std::ofstream(p) << "just some text, not music\n"; },
                 "dummy", 1, "Unknown file format\n"},
        InitCase{"EmptyFile", [](const std::filesystem::path& p) { std::ofstream{p}; }, "dummy", 1,
                 "Unknown file format\n"},
        InitCase{"UnreadableFile", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
                 "dummy", 1, "Error loading file\n"},
        // The device is opened before the module is read, so its failure is the one told.
        InitCase{"NoAudioDevice", [](const std::filesystem::path&) {}, "no-such-driver", 1,
                 "Error initializing output device.\n"}),
    [](const testing::TestParamInfo<InitCase>& info) { return std::string(info.param.name); });

// The global player goes away at the normal exit while its audio thread still
// renders: the device must be closed before the stream is freed.
// The race is narrow, so the exit is repeated over a module that keeps every
// one of 32 channels busy, which widens the audio thread's share of the time.
TEST(MusicInitExit, NormalExitWhilePlayingIsClean) {
    TempDir dir;
    XmModule song = SquareWaveModule(32);
    XmPattern busy = EmptyPattern(16, 32);
    for (int row = 0; row < 16; ++row)
        for (int channel = 0; channel < 32; ++channel) CellAt(busy, row, channel, 32) = Note(36 + channel);
    song.patterns = {busy};
    song.orders.assign(40, 0);
    SaveModule(dir / "tarnwick.xm", song);
    for (int run = 0; run < 5; ++run) {
        Outcome outcome = RunInit(dir.path(), "dummy", 0, "--no-release");
        ASSERT_EQ(outcome.exit_code, 0) << "run " << run;
        ASSERT_EQ(outcome.output, "playing 34 0\n");
    }
}

// The same through the sound server scripts/test.sh starts, which the player
// speaks to directly: it plays, and the exit while it plays is as clean.
TEST(MusicInitServer, PlaysAndEndsWhilePlaying) {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (!driver || std::string(driver) != "pulseaudio") GTEST_SKIP() << "no sound server: SDL_AUDIODRIVER is not pulseaudio";
    TempDir dir;
    WriteModule(dir / "tarnwick.xm");
    Outcome played = RunInit(dir.path(), "pulseaudio");
    EXPECT_EQ(played.exit_code, 0);
    EXPECT_EQ(played.output, "playing 34 0\n");
    for (int run = 0; run < 3; ++run) {
        Outcome outcome = RunInit(dir.path(), "pulseaudio", 0, "--no-release");
        ASSERT_EQ(outcome.exit_code, 0) << "run " << run;
        ASSERT_EQ(outcome.output, "playing 34 0\n");
    }
}

#if !defined(__SANITIZE_ADDRESS__)
TEST(MusicInitMemory, ModuleLargerThanTheMemoryLeft) {
    TempDir dir;
    std::filesystem::path module = dir / "tarnwick.xm";
    { std::ofstream{module}; }
    std::filesystem::resize_file(module, rlim_t{4} << 30);  // sparse: takes no disk
    Outcome outcome = RunInit(dir.path(), "dummy", rlim_t{1} << 30);
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(outcome.output, "Not enough memory \n");
}
#endif

}  // namespace
