// The synthesised instruments: clean samples, seamless loops, in tune.
#include "instruments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The rate at which a sample plays at `note`, as an XM player computes it
// with linear frequencies.
double PlayRate(const XmSample& s, int note) {
    return 8363.0 * std::pow(2.0, (note - 48 + s.relative_note + s.finetune / 128.0) / 12.0);
}

// The period, in frames, that best repeats within [min_lag, max_lag].
int Period(const std::vector<int16_t>& x, int min_lag, int max_lag) {
    int best = min_lag;
    double best_score = -1e300;
    const int n = std::min<int>(static_cast<int>(x.size()) - max_lag, 8192);
    for (int lag = min_lag; lag <= max_lag; ++lag) {
        double dot = 0.0, energy = 0.0;
        for (int i = 0; i < n; ++i) {
            dot += static_cast<double>(x[i]) * x[i + lag];
            energy += static_cast<double>(x[i + lag]) * x[i + lag];
        }
        double score = dot / std::sqrt(energy + 1.0);
        if (score > best_score) {
            best_score = score;
            best = lag;
        }
    }
    return best;
}

TEST(XmInstrumentsTest, SamplesAreCleanAndLoopsSeamless) {
    std::vector<XmInstrument> all = MakeInstruments();
    ASSERT_EQ(static_cast<int>(all.size()), kInstrumentCount);
    for (const XmInstrument& in : all) {
        SCOPED_TRACE(in.name);
        const std::vector<int16_t>& x = in.sample.data;
        ASSERT_GT(x.size(), 1000u);
        double sum = 0.0;
        int peak = 0;
        for (int16_t v : x) {
            sum += v;
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        }
        EXPECT_LT(std::fabs(sum / x.size()), 0.01 * 32767) << "DC offset";
        EXPECT_GT(peak, 16000) << "sample too quiet for its 16 bits";
        EXPECT_LT(peak, 32767) << "sample clipped";
        if (in.sample.loop) {
            size_t start = in.sample.loop_start, end = start + in.sample.loop_length;
            ASSERT_LE(end, x.size());
            int largest_step = 0;
            for (size_t i = start + 1; i < end; ++i) largest_step = std::max(largest_step, std::abs(x[i] - x[i - 1]));
            EXPECT_LE(std::abs(x[start] - x[end - 1]), largest_step) << "click at the loop point";
        } else {
            EXPECT_LT(std::abs(x.back()), 0.01 * 32767) << "one-shot does not end on silence";
        }
    }
}

TEST(XmInstrumentsTest, PitchedInstrumentsPlayConcertPitch) {
    std::vector<XmInstrument> all = MakeInstruments();
    for (int instrument : {kBass, kPad, kLead, kPluck, kBell}) {
        const XmSample& s = all[instrument - 1].sample;
        SCOPED_TRACE(s.name);
        // Where the sample's own fundamental should repeat if A-4 is to sound
        // at 440 Hz; searched half an octave either way.
        int note = instrument == kBass ? 33 : 57;  // A-2 for the bass, A-4 for the rest
        double target = 440.0 * std::pow(2.0, (note - 57) / 12.0);
        double lag = PlayRate(s, note) / target;
        int period = Period(s.data, static_cast<int>(lag / 1.41), static_cast<int>(lag * 1.41));
        double sounding = PlayRate(s, note) / period;
        EXPECT_NEAR(1200.0 * std::log2(sounding / target), 0.0, 10.0) << "cents off at " << sounding << " Hz";
    }
}

}  // namespace
