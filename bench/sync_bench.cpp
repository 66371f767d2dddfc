// The sync error against what the sound server plays.
//
//   sync_bench MODULE [SECONDS]      (bench/sync_bench.sh starts the server)
//
// Each case plays MODULE from order 34 through the live player into a null
// sink of its own while the sink's monitor is recorded, and notes when the
// player first reports each row. Each row's start is then found in the
// recording by matching a short window of the module's offline render around
// it, and put on the clock by the server's timing of the recording. Cases: the
// player's own latency, 60 ms and 150 ms (PULSE_LATENCY_MSEC, which sets the
// stream's depth in the player's place), idle, then with two busy processes;
// the last plays the whole show. Each case also counts what went missing:
// silence in the recording where the render has sound and jumps of the
// recording against the render, beside the player's stream running dry (the
// server's underflows: the player's fault) and the recording's overflows (the
// recorder's); and the start delay from StartMusic to the song's first frame
// played.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "music/music.h"
#include "harness/heard_rows.h"
#include "harness/monitor_recorder.h"
#include "harness/temp_dir.h"

namespace {

constexpr int kStartOrder = 34;

struct Case {
    const char* latency_ms;  // null: what the player asks for
    int busy;                // processes that keep a core busy
    bool whole_show;
};

std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

std::vector<pid_t> StartBusy(int count) {
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        pid_t pid = fork();
        if (pid == 0) {
            // Not a moment longer than the benchmark, however it ends.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            for (volatile unsigned spin = 0;; spin = spin + 1) {
            }
        }
        children.push_back(pid);
    }
    return children;
}

void StopBusy(const std::vector<pid_t>& children) {
    for (pid_t pid : children) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

bool RunCase(const std::string& module, const Case& c, double seconds) {
    const ModuleRender render = RenderModule(module.c_str(), kStartOrder, c.whole_show ? 1e9 : seconds);
    if (render.error != 0) {
        std::printf("sync_bench: %s: %s\n", module.c_str(), MusicErrorText(render.error));
        return false;
    }
    TempDir dir;
    std::filesystem::copy_file(module, dir / "tarnwick.xm");

    const std::string load = LoadAverage();
    std::vector<pid_t> busy = StartBusy(c.busy);
    MonitorRecorder recorder;
    if (!recorder.Recording()) {
        StopBusy(busy);
        std::printf("sync_bench: no sound server answers\n");
        return false;
    }
    setenv("PULSE_SINK", recorder.SinkName().c_str(), 1);
    if (c.latency_ms) setenv("PULSE_LATENCY_MSEC", c.latency_ms, 1);
    {
        ScopedCwd cwd(dir.path());
        InitMusic();
    }
    unsetenv("PULSE_LATENCY_MSEC");
    const double started = SteadySeconds();
    StartMusic(kStartOrder);
    // The song, and the start-up of a null sink that was idle: up to two seconds.
    const double played = static_cast<double>(render.audio.size() / 2) / 44100 + 3;
    const std::vector<RowMark> reported = WatchRows(played);
    const int underflows = MusicUnderflows();
    ReleaseMusic();
    recorder.Stop();
    StopBusy(busy);

    const HeardRows heard = CompareRows(render, reported, recorder);
    std::printf("latency %-7s load %-4s ", c.latency_ms ? (std::string(c.latency_ms) + "ms").c_str() : "player",
                c.busy ? "busy" : "idle");
    if (heard.errors_ms.empty()) {
        std::printf("no row placed in %zu recorded frames\n", recorder.Audio().size() / 2);
        return false;
    }
    std::vector<double> magnitude;
    for (double e : heard.errors_ms) magnitude.push_back(std::fabs(e));
    std::printf("sync_ms median %.2f p99 %.2f max %.2f rows %zu", Percentile(magnitude, 0.5),
                Percentile(magnitude, 0.99), Percentile(magnitude, 1.0), heard.errors_ms.size());
    std::printf(" | signed median %+.2f unmatched %d untimed %d timeline_spread_ms %.2f",
                Percentile(heard.errors_ms, 0.5), heard.unmatched, heard.untimed, recorder.Spread() * 1000);
    const double start_ms =
        (recorder.TimeOf(static_cast<double>(heard.first_heard - heard.first_found)) - started) * 1000;
    std::printf(" | underflows %d overflows %d jumps %d silent_10ms_blocks %d start_ms %.0f", underflows,
                recorder.Overflows(), heard.jumps, heard.silent_blocks, start_ms);
    if (c.whole_show) std::printf(" | whole show %.0f s", played);
    std::printf(" | loadavg before %s\n", load.c_str());
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sync_bench MODULE [SECONDS]\n");
        return 2;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : 60;
    const Case cases[] = {
        {nullptr, 0, false}, {"60", 0, false}, {"150", 0, false}, {nullptr, 2, false},
        {"60", 2, false},    {"150", 2, false}, {nullptr, 2, true},
    };
    bool all = true;
    for (const Case& c : cases) all = RunCase(argv[1], c, seconds) && all;
    return all ? 0 : 1;
}
