// The loudness meter the content test and the benchmark read: the figures
// taken from ffmpeg's summary, and a reference tone through the real meter.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness/loudness.h"

namespace {

// The summary as ffmpeg 5 prints it at the end of a run, after the
// per-frame lines that use the same labels.
const char* const kSummary =
    "[Parsed_ebur128_0 @ 0x55] t: 2.9  TARGET:-23 LUFS  M: -20.1 S: -21.0  I: -22.0 LUFS  LRA: 1.0 LU  FTPK: -9.0 dBFS\n"
    "[Parsed_ebur128_0 @ 0x55] Summary:\n\n"
    "  Integrated loudness:\n    I:         -16.3 LUFS\n    Threshold: -26.5 LUFS\n\n"
    "  Loudness range:\n    LRA:         5.4 LU\n    Threshold:  -36.6 LUFS\n"
    "    LRA low:    -19.8 LUFS\n    LRA high:   -14.4 LUFS\n\n"
    "  True peak:\n    Peak:       -1.6 dBFS\n";

TEST(LoudnessSummary, FiguresComeFromTheLastSummaryOnly) {
    struct Case {
        const char* name;
        std::string log;
        bool ok;
        double integrated, range, peak;
    };
    const std::string silent = "Summary:\n    I:         -70.0 LUFS\n    LRA:         0.0 LU\n    Peak:       -inf dBFS\n";
    const Case cases[] = {
        {"one summary", kSummary, true, -16.3, 5.4, -1.6},
        {"two summaries, the last counts", std::string(kSummary) + silent, true, -70.0, 0.0, -INFINITY},
        {"no summary, only frame lines", "t: 2.9  M: -20.1 S: -21.0  I: -22.0 LUFS  LRA: 1.0 LU\n", false, 0, 0, 0},
        {"summary without a true peak", "Summary:\n    I: -16.3 LUFS\n    LRA: 5.4 LU\n", false, 0, 0, 0},
        {"a figure that is no number", "Summary:\n    I: -- LUFS\n    LRA: x LU\n    Peak: y dBFS\n", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Loudness read{1, 2, 3};
        EXPECT_EQ(ParseLoudnessSummary(c.log, &read), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_EQ(read.integrated_lufs, 1) << c.name << ": left unchanged";
            continue;
        }
        EXPECT_DOUBLE_EQ(read.integrated_lufs, c.integrated) << c.name;
        EXPECT_DOUBLE_EQ(read.range_lu, c.range) << c.name;
        EXPECT_DOUBLE_EQ(read.true_peak_dbfs, c.peak) << c.name;
    }
}

// The meter's own reference: a 1 kHz sine at -23 dBFS in both channels
// reads -23 LUFS, with a steady level (no range) and its peak as true peak.
// A wrong rate or channel count on the way to ffmpeg moves every figure.
TEST(MeasureLoudness, ReadsTheReferenceToneAsTheStandardSays) {
    constexpr int kRate = 44100;
    constexpr double kPi = 3.14159265358979323846;
    const double amplitude = 32767.0 * std::pow(10.0, -23.0 / 20.0);
    std::vector<int16_t> stereo;
    for (int i = 0; i < kRate * 20; ++i) {
        const auto v = static_cast<int16_t>(std::lround(amplitude * std::sin(2.0 * kPi * 1000.0 * i / kRate)));
        stereo.push_back(v);
        stereo.push_back(v);
    }
    Loudness read;
    std::string error;
    ASSERT_TRUE(MeasureLoudness(stereo, kRate, &read, &error)) << error;
    EXPECT_NEAR(read.integrated_lufs, -23.0, 0.1);
    EXPECT_NEAR(read.range_lu, 0.0, 0.1);
    EXPECT_NEAR(read.true_peak_dbfs, -23.0, 0.2);
}

}  // namespace
