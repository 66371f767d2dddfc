// The sync error against what the sound server plays.
//
//   sync_bench MODULE [SECONDS]      (bench/sync_bench.sh starts the server)
//
// Each case plays MODULE from order 34 through the live player into the
// server's default sink while the sink's monitor is recorded, and notes when
// the player first reports each row. Each row's start is then found in the
// recording by matching a short window of the module's offline render around
// it, and put on the clock by the server's timing of the recording. Cases: the
// player's own latency, 60 ms and 150 ms (PULSE_LATENCY_MSEC), idle, then
// with two busy processes; the last plays the whole show and also looks for
// underruns: silence in the recording where the render has sound.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "music/lockstep_music.h"
#include "music/music.h"
#include "support/monitor_recorder.h"
#include "support/temp_dir.h"

namespace {

constexpr int kRate = 44100;
constexpr int kStartOrder = 34;
// The render's window matched around a row start, and how far from the last
// row's place in the recording it is looked for.
constexpr int kWindowBefore = 256;
constexpr int kWindowAfter = 768;
constexpr int kSearch = kRate / 50;
// 10 ms blocks for the underrun check.
constexpr int kBlock = kRate / 100;

struct Case {
    const char* latency_ms;  // null: what the player asks for
    int busy;                // processes that keep a core busy
    bool whole_show;
};

struct RowStart {
    int order, row;
    int64_t frame;  // in the render, or the recording
    double seconds;  // when the player first reported it
};

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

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
        if (pid == 0)
            for (volatile unsigned spin = 0;; spin = spin + 1) {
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

// Left plus right, as one signal.
std::vector<float> Mono(const std::vector<int16_t>& stereo) {
    std::vector<float> mono(stereo.size() / 2);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = static_cast<float>(stereo[2 * i]) + stereo[2 * i + 1];
    return mono;
}

// Normalised cross-correlation of `window` with `signal` from `at`; -1 where it does not fit.
double Match(const std::vector<float>& window, double window_energy, const std::vector<float>& signal, int64_t at) {
    if (at < 0 || at + static_cast<int64_t>(window.size()) > static_cast<int64_t>(signal.size())) return -1;
    double dot = 0, energy = 0;
    for (size_t i = 0; i < window.size(); ++i) {
        double v = signal[static_cast<size_t>(at) + i];
        dot += window[i] * v;
        energy += v * v;
    }
    return energy > 0 ? dot / std::sqrt(window_energy * energy) : -1;
}

double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}

bool RunCase(const std::string& module, const Case& c, double seconds) {
    TempDir dir;
    std::filesystem::copy_file(module, dir / "tarnwick.xm");

    // The render first: the song's row starts, its sound and its length.
    LockstepMusic offline(module.c_str(), kStartOrder);
    if (offline.Error() != 0) {
        std::printf("sync_bench: %s: %s\n", module.c_str(), MusicErrorText(offline.Error()));
        return false;
    }
    std::vector<int16_t> render;
    std::vector<RowStart> rendered_rows;
    const int64_t limit = static_cast<int64_t>((c.whole_show ? 1e9 : seconds) * kRate);
    for (int64_t frame = 16; frame < limit && !offline.Ended(); frame += 16) {
        offline.AdvanceTo(frame, &render);
        if (rendered_rows.empty() || rendered_rows.back().row != offline.Row() ||
            rendered_rows.back().order != offline.Order())
            rendered_rows.push_back({offline.Order(), offline.Row(), frame, 0});
    }
    const double play_seconds = static_cast<double>(render.size() / 2) / kRate + 0.5;

    const std::string load = LoadAverage();
    std::vector<pid_t> busy = StartBusy(c.busy);
    MonitorRecorder recorder;
    if (!recorder.Recording()) {
        StopBusy(busy);
        std::printf("sync_bench: no sound server answers\n");
        return false;
    }
    if (c.latency_ms) setenv("PULSE_LATENCY_MSEC", c.latency_ms, 1);
    {
        ScopedCwd cwd(dir.path());
        InitMusic();
    }
    unsetenv("PULSE_LATENCY_MSEC");
    StartMusic(kStartOrder);
    std::vector<RowStart> reported;
    const double start = SteadySeconds();
    while (SteadySeconds() - start < play_seconds) {
        int order = MusicOrder(), row = MusicRow();
        double now = SteadySeconds();
        if (reported.empty() || reported.back().row != row || reported.back().order != order)
            reported.push_back({order, row, 0, now});
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ReleaseMusic();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    recorder.Stop();
    StopBusy(busy);

    const std::vector<float> song = Mono(render), heard = Mono(recorder.Audio());
    auto first_sound = [](const std::vector<float>& v) {
        return std::find_if(v.begin(), v.end(), [](float x) { return x != 0; }) - v.begin();
    };
    int64_t lag = first_sound(heard) - first_sound(song);

    // Rows in the order both saw them; the first is reported at the start, before a sound.
    std::vector<double> errors_ms;
    std::vector<std::pair<int64_t, int64_t>> lags;  // from a render frame on
    size_t r = 1;
    int unmatched = 0;
    for (size_t k = 1; k < rendered_rows.size(); ++k) {
        const RowStart& row = rendered_rows[k];
        while (r < reported.size() && (reported[r].order != row.order || reported[r].row != row.row)) ++r;
        if (r == reported.size()) break;
        std::vector<float> window(song.begin() + std::max<int64_t>(0, row.frame - kWindowBefore),
                                  song.begin() + std::min<int64_t>(song.size(), row.frame + kWindowAfter));
        double energy = 0;
        for (float v : window) energy += static_cast<double>(v) * v;
        if (window.size() < kWindowBefore + kWindowAfter || energy < 1e4 * window.size()) continue;
        const int64_t from = row.frame - kWindowBefore;
        double best = -1;
        int64_t best_lag = lag;
        for (int64_t l : {lag - 1, lag, lag + 1}) {
            double m = Match(window, energy, heard, from + l);
            if (m > best) best = m, best_lag = l;
        }
        // Near the last row's place first; an underrun moves the rest further.
        for (int64_t reach : {int64_t{kSearch}, int64_t{kRate}}) {
            if (best >= 0.999 && best_lag == lag) break;
            for (int64_t l = lag - reach; l <= lag + reach; ++l) {
                double m = Match(window, energy, heard, from + l);
                if (m > best) best = m, best_lag = l;
            }
            if (best >= 0.9) break;
        }
        if (best < 0.9) {
            ++unmatched;
            continue;
        }
        lag = best_lag;
        lags.push_back({row.frame, lag});
        errors_ms.push_back((reported[r].seconds - recorder.TimeOf(static_cast<double>(row.frame + lag))) * 1000);
    }

    // Underruns: a jump of the lag between rows, or a block of silence heard where the song sounds.
    int jumps = 0;
    for (size_t i = 1; i < lags.size(); ++i) jumps += std::llabs(lags[i].second - lags[i - 1].second) > 2;
    int silent_blocks = 0;
    size_t piece = 0;
    for (int64_t at = lags.empty() ? song.size() : lags.front().first; at + kBlock <= static_cast<int64_t>(song.size());
         at += kBlock) {
        while (piece + 1 < lags.size() && lags[piece + 1].first <= at) ++piece;
        const int64_t shift = lags[piece].second;
        if (at + shift + kBlock > static_cast<int64_t>(heard.size())) break;
        float loud = 0;
        bool silent = true;
        for (int64_t i = at; i < at + kBlock; ++i) {
            loud = std::max(loud, std::fabs(song[i]));
            if (heard[i + shift] != 0) silent = false;
        }
        silent_blocks += loud > 1000 && silent;
    }

    std::printf("latency %-7s load %-4s ", c.latency_ms ? (std::string(c.latency_ms) + "ms").c_str() : "player",
                c.busy ? "busy" : "idle");
    if (errors_ms.empty()) {
        std::printf("no row matched in %zu recorded frames\n", heard.size());
        return false;
    }
    std::vector<double> magnitude;
    for (double e : errors_ms) magnitude.push_back(std::fabs(e));
    std::printf("sync_ms median %.2f p99 %.2f max %.2f rows %zu", Percentile(magnitude, 0.5),
                Percentile(magnitude, 0.99), Percentile(magnitude, 1.0), errors_ms.size());
    std::printf(" | signed median %+.2f unmatched %d timeline_spread_ms %.2f", Percentile(errors_ms, 0.5), unmatched,
                recorder.Spread() * 1000);
    if (c.whole_show) std::printf(" | whole show %.0f s: lag_jumps %d silent_10ms_blocks %d", play_seconds, jumps, silent_blocks);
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
        {nullptr, 0, false}, {"60", 0, false}, {"150", 0, false},
        {"60", 2, false},    {"150", 2, false}, {nullptr, 2, true},
    };
    bool all = true;
    for (const Case& c : cases) all = RunCase(argv[1], c, seconds) && all;
    return all ? 0 : 1;
}
