#pragma once
// A sound's loudness as ffmpeg's EBU R128 meter (its ebur128 filter) reads it.
#include <cstdint>
#include <string>
#include <vector>

struct Loudness {
    double integrated_lufs = 0.0;
    double range_lu = 0.0;
    double true_peak_dbfs = 0.0;
};

// `stereo` is interleaved 16-bit stereo at `rate`. False with `error` set
// when ffmpeg cannot run or its summary lacks a figure.
bool MeasureLoudness(const std::vector<int16_t>& stereo, int rate, Loudness* loudness, std::string* error);

// The figures of the meter's summary in `log`, its last one when there are several.
bool ParseLoudnessSummary(const std::string& log, Loudness* loudness);
