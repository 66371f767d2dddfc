// The show's sound as a viewer hears it: the whole show rendered the way the
// capture renders its sound track, through the player at the show's master
// volume, read by ffmpeg's EBU R128 meter against a finished release's level.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "harness/loudness.h"
#include "harness/run_folder.h"
#include "harness/show_sound.h"
#include "music/module_stream.h"

namespace {

// The capture's own frame rate.
constexpr int kFps = 60;

TEST(ShowSound, ReadsAsLoudAsAFinishedReleaseWithoutClipping) {
    RunFolder run;
    std::string error;
    ASSERT_TRUE(run.Unpack(&error)) << error;
    ShowSound sound;
    ASSERT_TRUE(RenderShowSound(kFps, &sound, &error)) << error;
    // The whole show, not a part of it, is what was measured.
    ASSERT_FALSE(sound.order_starts.empty());
    EXPECT_EQ(sound.order_starts.front().first, 34);
    EXPECT_EQ(sound.order_starts.back().first, 88);
    EXPECT_EQ(sound.order_starts.size(), 55u);

    Loudness heard;
    ASSERT_TRUE(MeasureLoudness(sound.stereo, ModuleStream::kRate, &heard, &error)) << error;
    int peak = 0;
    for (int16_t v : sound.stereo) peak = std::max(peak, std::abs(static_cast<int>(v)));
    std::printf("integrated %.1f LUFS, range %.1f LU, true peak %.1f dBFS, sample peak %d\n", heard.integrated_lufs,
                heard.range_lu, heard.true_peak_dbfs, peak);
    EXPECT_GE(heard.integrated_lufs, -17.0);
    EXPECT_LE(heard.integrated_lufs, -15.0);
    EXPECT_LE(heard.true_peak_dbfs, -1.0);
    EXPECT_LT(peak, 32767) << "the sound reaches full scale: it clips";
}

}  // namespace
