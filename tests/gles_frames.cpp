// The show's frames at ten positions, drawn the way the capture tool draws a
// still. Built twice from this file: on GL 1.1 (libGL), where it writes the
// frames into FOLDER, and on the GLES 2 layer, where it compares its own
// frames with those and fails when one is too far off.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "diag/display.h"
#include "harness/run_folder.h"
#include "harness/show_position.h"
#include "harness/show_stepper.h"
#ifdef TARNWICK_GLES
#include "harness/es_context.h"
#else
#include "harness/offscreen_gl.h"
#endif

namespace {

constexpr int kWidth = 800, kHeight = 600, kFps = 60;
constexpr ShowPosition kPositions[] = {{34, 0}, {36, 20}, {40, 1}, {45, 10}, {50, 0},
                                       {57, 9}, {60, 0}, {70, 0}, {76, 8}, {86, 0}};
// A frame passes with a mean difference of at most this much a channel...
constexpr double kMaxMean = 1.5;
// ...and at most this share of its pixels off by more than kFar in a channel.
constexpr double kMaxFarShare = 0.005;
constexpr int kFar = 16;

std::string FrameName(const std::string& folder, ShowPosition at, const char* suffix) {
    return folder + "/" + std::to_string(at.order) + "_" + std::to_string(at.row) + suffix + ".ppm";
}

bool WritePpm(const std::string& path, const std::vector<uint8_t>& rgb) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    return static_cast<bool>(out);
}

#ifdef TARNWICK_GLES
bool ReadPpm(const std::string& path, std::vector<uint8_t>* rgb) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, max = 0;
    in >> magic >> width >> height >> max;
    in.get();
    if (!in || magic != "P6" || width != kWidth || height != kHeight || max != 255) return false;
    rgb->resize(static_cast<size_t>(kWidth) * kHeight * 3);
    in.read(reinterpret_cast<char*>(rgb->data()), static_cast<std::streamsize>(rgb->size()));
    return static_cast<bool>(in);
}

#endif

// Rows top first, as the capture tool writes them.
void ReadFrame(std::vector<uint8_t>* rgb) {
    const size_t row = static_cast<size_t>(kWidth) * 3;
    std::vector<uint8_t> bottom_first(row * kHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, bottom_first.data());
    rgb->resize(row * kHeight);
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(bottom_first.data() + row * (kHeight - 1 - y), row, rgb->data() + row * y);
}

#ifdef TARNWICK_GLES
// Prints the figures of one frame against its reference; true when they pass.
bool Compare(ShowPosition at, const std::vector<uint8_t>& frame, const std::vector<uint8_t>& reference) {
    uint64_t total = 0;
    size_t far = 0;
    for (size_t i = 0; i < frame.size(); i += 3) {
        bool is_far = false;
        for (size_t c = 0; c < 3; ++c) {
            const int d = std::abs(frame[i + c] - reference[i + c]);
            total += static_cast<uint64_t>(d);
            is_far = is_far || d > kFar;
        }
        far += is_far;
    }
    const double mean = static_cast<double>(total) / static_cast<double>(frame.size());
    const double share = static_cast<double>(far) / static_cast<double>(frame.size() / 3);
    const bool pass = mean <= kMaxMean && share <= kMaxFarShare;
    std::printf("%2d:%-2d  mean difference %.3f  pixels off by more than %d: %.3f %%  %s\n", at.order, at.row, mean,
                kFar, share * 100, pass ? "ok" : "FAILED");
    return pass;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = std::filesystem::absolute(argv[1]).string();
#ifdef TARNWICK_GLES
    EsContext gl(kWidth, kHeight);
    if (!gl.ok()) {
        std::fprintf(stderr, "%s\n", gl.error().c_str());
        return 1;
    }
#else
    // No frame of an earlier run may stand in for one this run failed to write.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    OffscreenGl gl(kWidth, kHeight);
    if (!gl.ok()) {
        std::fprintf(stderr, "%s\n", gl.error().c_str());
        return 1;
    }
#endif
    SetShowView(kWidth, kHeight);
    RunFolder run;
    std::string error;
    if (!run.Unpack(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    ShowStepper show(kFps);
    if (!show.Start()) {
        std::fprintf(stderr, "the show could not start\n");
        return 1;
    }
    bool all_pass = true;
    std::vector<uint8_t> frame, reference;
    for (const ShowPosition& at : kPositions) {
        show.RunUpTo(at);
        if (show.AtEnd()) {
            std::fprintf(stderr, "the show ended before %d:%d\n", at.order, at.row);
            return 1;
        }
        show.Draw();
        ReadFrame(&frame);
        show.Next();
#ifdef TARNWICK_GLES
        if (!ReadPpm(FrameName(folder, at, ""), &reference)) {
            std::fprintf(stderr, "no reference frame %s\n", FrameName(folder, at, "").c_str());
            return 1;
        }
        if (!Compare(at, frame, reference)) {
            all_pass = false;
            WritePpm(FrameName(folder, at, "_gles"), frame);
        }
#else
        if (!WritePpm(FrameName(folder, at, ""), frame)) {
            std::fprintf(stderr, "cannot write %s\n", FrameName(folder, at, "").c_str());
            return 1;
        }
#endif
        std::fflush(stdout);
    }
    FinishShow();
    return all_pass ? 0 : 1;
}
