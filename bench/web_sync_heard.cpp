// What the browser plays, recorded where a listener would hear it: at the
// sound server. bench/web_sync.mjs runs it beside the page:
//
//   web_sync_heard FOLDER
//
// It adds a null sink of its own, says "sink NAME" on a line of its own (the
// browser is to play there, by PULSE_SINK), and records the sink's monitor
// until its standard input ends, into FOLDER/heard.raw (stereo 16-bit frames
// at 44,100 Hz). Then it reads from FOLDER tarnwick.xm (the page's module)
// and rows.txt ("ORDER ROW SECONDS BEFORE": when the page first reported the
// row and when it looked before, in seconds of the Unix epoch), finds each
// row in the recording as the sync benchmark does, and prints one line:
//
//   sync_ms median M p99 P max X rows N | signed_median S unmatched U untimed T
//   | overflows O jumps J silent_10ms_blocks B
//
// The exit code is 3 where no sound server answers, 1 when the files are
// unreadable or no row was placed.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "harness/heard_rows.h"
#include "harness/monitor_recorder.h"
#include "music/music.h"

namespace {

constexpr int kRate = 44100;
constexpr int kStartOrder = 34;

// The system clock's reading minus steady_clock's, in seconds: from the pair
// read closest together of a few.
double WallMinusSteady() {
    using namespace std::chrono;
    double best_gap = 1e9, offset = 0;
    for (int i = 0; i < 16; ++i) {
        const auto a = steady_clock::now();
        const auto wall = system_clock::now();
        const auto b = steady_clock::now();
        const double gap = duration<double>(b - a).count();
        if (gap < best_gap) {
            best_gap = gap;
            offset = duration<double>(wall.time_since_epoch()).count() -
                     duration<double>((a + (b - a) / 2).time_since_epoch()).count();
        }
    }
    return offset;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: web_sync_heard FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    MonitorRecorder recorder;
    if (!recorder.Recording()) {
        std::fprintf(stderr, "web_sync_heard: no sound server answers\n");
        return 3;
    }
    std::printf("sink %s\n", recorder.SinkName().c_str());
    std::fflush(stdout);
    for (std::string line; std::getline(std::cin, line);) {
    }
    recorder.Stop();
    // Kept beside the rows, for a closer look.
    std::ofstream(folder + "/heard.raw", std::ios::binary)
        .write(reinterpret_cast<const char*>(recorder.Audio().data()),
               static_cast<std::streamsize>(recorder.Audio().size() * sizeof(int16_t)));

    std::vector<RowMark> rows;
    if (!ReadRowMarks(folder + "/rows.txt", WallMinusSteady(), &rows)) {
        std::fprintf(stderr, "web_sync_heard: %s/rows.txt is missing or malformed\n", folder.c_str());
        return 1;
    }
    // The song as far as the recording holds it: from its first sound, which
    // came after the page had loaded, to the recording's end.
    const std::vector<int16_t>& audio = recorder.Audio();
    size_t first = 0;
    while (first < audio.size() && audio[first] == 0) ++first;
    const std::string module = folder + "/tarnwick.xm";
    const ModuleRender render =
        RenderModule(module.c_str(), kStartOrder, static_cast<double>((audio.size() - first) / 2) / kRate);
    if (render.error != 0) {
        std::fprintf(stderr, "web_sync_heard: %s: %s\n", module.c_str(), MusicErrorText(render.error));
        return 1;
    }
    const HeardRows heard = CompareRows(render, rows, recorder);
    std::vector<double> magnitude;
    for (double e : heard.errors_ms) magnitude.push_back(std::fabs(e));
    std::printf("sync_ms median %.2f p99 %.2f max %.2f rows %zu | signed_median %+.2f unmatched %d untimed %d | "
                "overflows %d jumps %d silent_10ms_blocks %d\n",
                Percentile(magnitude, 0.5), Percentile(magnitude, 0.99), Percentile(magnitude, 1.0),
                magnitude.size(), Percentile(heard.errors_ms, 0.5), heard.unmatched, heard.untimed,
                recorder.Overflows(), heard.jumps, heard.silent_blocks);
    return magnitude.empty() ? 1 : 0;
}
