/*
 * Writes the samples to a scratch file, has ffmpeg's ebur128 filter meter them, and reads three
 * figures from the text it prints. MeasureLoudness does the file and process work and hands the
 * collected log to ParseLoudnessSummary, which needs no ffmpeg and can be used on any log. The
 * scratch folder lives until MeasureLoudness returns, so the file outlasts the ffmpeg run.
 */
#include "harness/loudness.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "harness/temp_dir.h"

namespace {

// The number after `label` at or past `from`, up to the end of its line.
bool FigureAfter(const std::string& log, size_t from, const char* label, double* value) {
    const size_t at = log.find(label, from);
    if (at == std::string::npos) return false;
    const char* start = log.c_str() + at + std::char_traits<char>::length(label);
    char* end = nullptr;
    *value = std::strtod(start, &end);
    // strtod leaves `end` at `start` when no number follows; "-inf" does count as one.
    return end != start;
}

}  // namespace

bool ParseLoudnessSummary(const std::string& log, Loudness* loudness) {
    // The filter's progress lines carry the same labels, so the search starts at the last summary.
    const size_t summary = log.rfind("Summary:");
    if (summary == std::string::npos) return false;
    // Filled apart, so that a missing figure leaves the caller's Loudness untouched.
    Loudness read;
    if (!FigureAfter(log, summary, " I:", &read.integrated_lufs) || !FigureAfter(log, summary, " LRA:", &read.range_lu) ||
        !FigureAfter(log, summary, " Peak:", &read.true_peak_dbfs))
        return false;
    *loudness = read;
    return true;
}

bool MeasureLoudness(const std::vector<int16_t>& stereo, int rate, Loudness* loudness, std::string* error) {
    TempDir dir;
    const std::string raw = (dir / "sound.raw").string();
    std::FILE* file = std::fopen(raw.c_str(), "wb");
    const bool written = file && std::fwrite(stereo.data(), sizeof stereo[0], stereo.size(), file) == stereo.size();
    // fclose flushes what fwrite buffered, so a full disk may show only here; it comes before
    // `written` so that a short write still closes the file.
    if (!file || std::fclose(file) != 0 || !written) {
        *error = "cannot write " + raw;
        return false;
    }
    // The temporary folder's name holds no quote.
    const std::string command = "ffmpeg -nostdin -nostats -hide_banner -f s16le -ar " + std::to_string(rate) +
                                " -ac 2 -i '" + raw + "' -af ebur128=peak=true -f null - 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        *error = "cannot start ffmpeg";
        return false;
    }
    std::string log;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) log.append(buffer, got);
    // The shell exits with 127 when it finds no ffmpeg, which fails here and not at popen.
    const int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *error = "ffmpeg failed measuring the loudness:\n" + log;
        return false;
    }
    if (!ParseLoudnessSummary(log, loudness)) {
        *error = "no loudness summary in ffmpeg's output:\n" + log;
        return false;
    }
    return true;
}
