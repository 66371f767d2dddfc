#pragma once
// The live player against what a sound server played: the module's offline
// render says where each row starts in the sound; a short window of it around
// each row start is found in the recording of the server's output, which puts
// the row on the clock; beside it, when the player first reported the row.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "harness/monitor_recorder.h"

struct RowMark {
    int order;
    int row;
    int64_t frame;   // where the row starts in the render
    double seconds;  // steady_clock time at which the player first reported it
    // The watcher's previous look, when the row before was still reported:
    // the row began somewhere between. A busy machine may keep the watcher
    // away long enough to leave that unknown.
    double before;
};

struct ModuleRender {
    int error = 0;  // a code of MusicErrorText's table
    std::vector<int16_t> audio;
    std::vector<RowMark> rows;
};

// `path` rendered from `order`, row 0, to its end or for `seconds`.
ModuleRender RenderModule(const char* path, int order, double seconds);

// The rows of a page's "ORDER ROW SECONDS BEFORE" lines, both times moved back
// by `shift` seconds onto the caller's clock; false when the file is missing,
// malformed or empty.
bool ReadRowMarks(const std::string& path, double shift, std::vector<RowMark>* rows);

// steady_clock's time in seconds.
double SteadySeconds();

// Polls MusicOrder and MusicRow for `seconds`, noting each change.
std::vector<RowMark> WatchRows(double seconds);

struct HeardRows {
    // Reported minus heard, per row put on the clock.
    std::vector<double> errors_ms;
    // The first row found in the recording: its frame in the render, and in the recording.
    int64_t first_found = -1;
    int64_t first_heard = -1;
    // Rows whose window was not found, or found changed or displaced, or
    // that the watcher did not see promptly: not timed.
    int unmatched = 0;
    int untimed = 0;
    // Displacements of the recording against the render from one row to the
    // next, and 10 ms blocks heard silent where the render sounds: underruns.
    int jumps = 0;
    int silent_blocks = 0;
};

// `heard` is the recording, stereo at 44,100 Hz; `time_of` the steady_clock
// seconds at which one of its frames was heard, NaN where that is not known.
HeardRows CompareRows(const ModuleRender& render, const std::vector<RowMark>& reported,
                      const std::vector<int16_t>& heard, const std::function<double(double)>& time_of);
inline HeardRows CompareRows(const ModuleRender& render, const std::vector<RowMark>& reported,
                             const MonitorRecorder& recorder) {
    return CompareRows(render, reported, recorder.Audio(), [&](double frame) { return recorder.TimeOf(frame); });
}

// The value below which `share` of `values` lie.
double Percentile(std::vector<double> values, double share);
