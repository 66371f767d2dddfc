// The music player's costs and its sync error.
//
//   music_bench [module.xm]
//
// Playback cost is measured on the given module (the show's "tarnwick.xm"
// once it exists) and on a made-up worst case, 32 channels each striking a
// note on every row. The sync error plays a module with a note on every other
// row through SDL's disk driver and compares, row by row, when the player
// reported the row with when its note was heard on the driver's output.
#include <benchmark/benchmark.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "music/audio_output.h"
#include "music/lockstep_music.h"
#include "music/module_file.h"
#include "music/module_stream.h"
#include "music/music.h"
#include "harness/disk_audio_tap.h"
#include "harness/temp_dir.h"
#include "harness/square_module.h"

namespace {


XmModule BusySong() {
    XmModule song = SquareWaveModule(32);
    XmPattern pattern = EmptyPattern(64, 32);
    for (int row = 0; row < 64; ++row)
        for (int channel = 0; channel < 32; ++channel) {
            XmCell& cell = CellAt(pattern, row, channel, 32);
            cell = Note(24 + (row * 7 + channel * 5) % 48);
            cell.volume = 0x30;
        }
    song.patterns = {pattern};
    song.orders.assign(90, 0);
    return song;
}

// A note on each even row of order 34, silence on the odd ones.
XmModule OnsetSong() {
    XmModule song = SquareWaveModule();
    XmPattern notes = EmptyPattern(128);
    for (int row = 0; row < 128; row += 2) {
        CellAt(notes, row, 0) = Note(48);
        CellAt(notes, row + 1, 0) = KeyOff();
    }
    song.patterns = {EmptyPattern(64), notes};
    song.orders.assign(34, 0);
    song.orders.push_back(1);
    return song;
}

// CPU time of playback as a share of the time played, in percent of one core.
void PlaybackCost(benchmark::State& state, std::string path) {
    int error = 0;
    ModulePtr module = LoadModule(path.c_str(), &error);
    if (!module) {
        state.SkipWithError(MusicErrorText(error));
        return;
    }
    ModuleStream stream(std::move(module));
    stream.Start(34);
    std::vector<int16_t> buffer(2 * kPacedDeviceFrames);
    const std::clock_t cpu_start = std::clock();
    for (auto _ : state) {
        // One second of sound, a device buffer at a time as on the audio thread.
        for (int frames = 0; frames < ModuleStream::kRate; frames += kPacedDeviceFrames) {
            stream.Render(buffer.data(), kPacedDeviceFrames);
            if (stream.EndFrame() >= 0) stream.Start(34);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    const double cpu_seconds = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    state.counters["cpu_percent_of_core"] = 100.0 * cpu_seconds / static_cast<double>(state.iterations());
}

void MusicOrderCall(benchmark::State& state, std::string path) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempDir dir;
    std::filesystem::copy_file(path, dir / "tarnwick.xm");
    {
        ScopedCwd cwd(dir.path());
        InitMusic();
    }
    StartMusic(34);
    for (auto _ : state) benchmark::DoNotOptimize(MusicOrder());
    ReleaseMusic();
}

void SyncError(benchmark::State& state) {
    TempDir dir;
    SaveModule(dir / "tarnwick.xm", OnsetSong());
    std::vector<double> errors_ms;
    for (auto _ : state) {
        DiskAudioTap tap(dir.path(), kPacedDeviceFrames);
        {
            ScopedCwd cwd(dir.path());
            InitMusic();
        }
        StartMusic(34);
        // When each row was first reported.
        std::vector<double> reported;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        while (std::chrono::steady_clock::now() < until) {
            int row = MusicRow();
            double now = static_cast<double>(SDL_GetPerformanceCounter());
            if (row == static_cast<int>(reported.size())) reported.push_back(now);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        ReleaseMusic();
        tap.Finish();

        // Each note's first loud frame, after a stretch of silence (or none, at
        // the very start when the device began with the song).
        const std::vector<int16_t>& audio = tap.Audio();
        std::vector<int64_t> onsets;
        int64_t quiet = 256;
        for (size_t frame = 0; frame < audio.size() / 2; ++frame) {
            bool loud = std::abs(audio[2 * frame]) > 256;
            if (loud && quiet >= 256) onsets.push_back(static_cast<int64_t>(frame));
            quiet = loud ? 0 : quiet + 1;
        }
        // Row 0 is reported at the start, before anything is heard: from row 2 on.
        const double ticks_per_ms = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
        for (size_t note = 1; note < onsets.size() && 2 * note < reported.size(); ++note)
            errors_ms.push_back((reported[2 * note] - tap.TimeOf(onsets[note])) / ticks_per_ms);
    }
    if (errors_ms.empty()) {
        state.SkipWithError("no row change heard");
        return;
    }
    std::sort(errors_ms.begin(), errors_ms.end());
    double mean = std::accumulate(errors_ms.begin(), errors_ms.end(), 0.0) / static_cast<double>(errors_ms.size());
    state.counters["rows"] = static_cast<double>(errors_ms.size());
    state.counters["late_ms_mean"] = mean;
    state.counters["late_ms_median"] = errors_ms[errors_ms.size() / 2];
    state.counters["late_ms_p90"] = errors_ms[errors_ms.size() * 9 / 10];
    state.counters["late_ms_min"] = errors_ms.front();
    state.counters["late_ms_max"] = errors_ms.back();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TempDir dir;
    std::string busy = (dir / "busy.xm").string();
    SaveModule(busy, BusySong());
    std::vector<std::pair<std::string, std::string>> modules = {{"busy32", busy}};
    if (argc > 1) modules.emplace_back(std::filesystem::path(argv[1]).filename().string(), argv[1]);

    for (const auto& [name, path] : modules)
        benchmark::RegisterBenchmark(("PlaybackCost/" + name).c_str(), PlaybackCost, path)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MusicOrderCall", MusicOrderCall, busy);
    benchmark::RegisterBenchmark("SyncError", SyncError)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
