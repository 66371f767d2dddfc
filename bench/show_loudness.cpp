// show_loudness [orders]: the show's sound as the capture renders it, 34:0 to
// its end through the player at the show's master volume, read by ffmpeg's
// EBU R128 meter. One line: integrated loudness, loudness range, true peak,
// and the loudest order with its own integrated loudness; with `orders`, a
// line for every order before it.
#include <cstdio>
#include <cstring>
#include <string>

#include "harness/loudness.h"
#include "harness/run_folder.h"
#include "harness/show_sound.h"
#include "music/module_stream.h"

int main(int argc, char** argv) {
    const bool each_order = argc > 1 && std::strcmp(argv[1], "orders") == 0;
    std::string error;
    RunFolder run;
    ShowSound sound;
    Loudness whole;
    if (!run.Unpack(&error) || !RenderShowSound(60, &sound, &error) ||
        !MeasureLoudness(sound.stereo, ModuleStream::kRate, &whole, &error)) {
        std::fprintf(stderr, "show_loudness: %s\n", error.c_str());
        return 1;
    }
    int loudest = -1;
    Loudness loudest_figures;
    for (size_t i = 0; i < sound.order_starts.size(); ++i) {
        const auto [order, first] = sound.order_starts[i];
        const int64_t end = i + 1 < sound.order_starts.size() ? sound.order_starts[i + 1].second
                                                               : static_cast<int64_t>(sound.stereo.size() / 2);
        const std::vector<int16_t> part(sound.stereo.begin() + 2 * first, sound.stereo.begin() + 2 * end);
        Loudness figures;
        if (!MeasureLoudness(part, ModuleStream::kRate, &figures, &error)) {
            std::fprintf(stderr, "show_loudness: order %d: %s\n", order, error.c_str());
            return 1;
        }
        if (each_order)
            std::printf("order %d integrated_lufs %.1f true_peak_dbfs %.1f\n", order, figures.integrated_lufs,
                        figures.true_peak_dbfs);
        if (loudest < 0 || figures.integrated_lufs > loudest_figures.integrated_lufs) {
            loudest = order;
            loudest_figures = figures;
        }
    }
    std::printf("loudness integrated_lufs %.1f range_lu %.1f true_peak_dbfs %.1f loudest_order %d %.1f\n",
                whole.integrated_lufs, whole.range_lu, whole.true_peak_dbfs, loudest, loudest_figures.integrated_lufs);
    return 0;
}
