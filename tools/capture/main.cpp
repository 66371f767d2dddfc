// tarnwick-capture: the show rendered offline at a fixed frame step, to PNG
// pictures or to a video with the module's sound. See kCaptureUsage.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "diag/display.h"
#include "harness/run_folder.h"
#include "music/module_stream.h"
#include "tools/capture/capture_options.h"
#include "tools/capture/offscreen_gl.h"
#include "tools/capture/png_file.h"
#include "tools/capture/show_stepper.h"
#include "tools/capture/video_encoder.h"
#include "tools/capture/wav_file.h"

namespace {

using Clock = std::chrono::steady_clock;

int Fail(const std::string& message, int code = 1) {
    std::fprintf(stderr, "\ntarnwick-capture: %s\n", message.c_str());
    return code;
}

// Orders as a number, for the share of the way done.
double Place(const ShowPosition& p) { return p.order + p.row / 128.0; }

// One line on standard error, rewritten in place on a terminal.
class Progress {
public:
    Progress(ShowPosition from, ShowPosition to) : from_(from), to_(to), tty_(isatty(STDERR_FILENO)) {}

    void Show(int64_t frame, ShowPosition at, bool done = false) {
        const Clock::time_point now = Clock::now();
        if (!done && now - last_ < std::chrono::milliseconds(tty_ ? 250 : 5000)) return;
        last_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        const double rate = seconds > 0 ? static_cast<double>(frame) / seconds : 0;
        const double share = (Place(at) - Place(from_)) / (Place(to_) - Place(from_));
        const double left = share > 0.001 && share < 1 ? seconds * (1 - share) / share : 0;
        std::fprintf(stderr, "%sframe %lld  at %d:%03d  %.1f frames/s  %d:%02d left%s", tty_ ? "\r" : "",
                     static_cast<long long>(frame), at.order, at.row, rate,
                     static_cast<int>(left) / 60, static_cast<int>(left) % 60, tty_ && !done ? "" : "\n");
    }

private:
    ShowPosition from_, to_;
    bool tty_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_{};
};

// Runs the frames before `position` drawing only what later frames need.
bool RunUpTo(ShowStepper& show, OffscreenGl& gl, ShowPosition position, Progress& progress) {
    gl.DrawOnlyCaptureCorner(true);
    while (!show.AtEnd() && show.Position() < position) {
        show.Draw();
        show.Next();
        progress.Show(show.Frame(), show.Position());
    }
    gl.DrawOnlyCaptureCorner(false);
    return !show.AtEnd();
}

std::string Absolute(const std::string& path) {
    std::error_code failed;
    std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    return failed ? path : absolute.string();
}

std::string FramePath(const std::string& folder, int64_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%06lld.png", static_cast<long long>(index));
    return folder + name;
}

bool WritePngFile(const std::string& path, const OffscreenGl& gl, const std::vector<uint8_t>& rgb,
                  std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = WritePng(file, gl.width(), gl.height(), rgb.data(), error);
    ok = std::fclose(file) == 0 && ok;
    if (!ok) *error = "cannot write " + path + ": " + *error;
    return ok;
}

// Checked before the long run, so a wrong path fails at once.
bool CheckOutput(const CaptureOptions& options, std::string* error) {
    if (options.mode == CaptureOptions::Mode::kSequence) {
        std::error_code failed;
        std::filesystem::create_directory(options.output, failed);
        if (failed || access(options.output.c_str(), W_OK) != 0) {
            *error = "cannot write into the folder " + options.output;
            return false;
        }
        return true;
    }
    std::FILE* file = std::fopen(options.output.c_str(), "wb");
    if (!file) {
        *error = "cannot write " + options.output + ": " + std::strerror(errno);
        return false;
    }
    std::fclose(file);
    return true;
}

int Capture(const CaptureOptions& options) {
    std::string error;
    if (!CheckOutput(options, &error)) return Fail(error);
    const bool still = options.mode == CaptureOptions::Mode::kStill;
    const bool video = options.mode == CaptureOptions::Mode::kVideo;
    const ShowPosition from = still ? options.at : options.from;

    OffscreenGl gl(options.width, options.height);
    if (!gl.ok()) return Fail(gl.error());
    // The 800 x 600 picture's projection, in the place the frame gives it.
    SetShowView(800, 600);
    RestoreShowViewport();

    RunFolder run;
    if (!run.Unpack(&error)) return Fail(error);
    ShowStepper show(options.fps);
    if (!show.Start()) return Fail("the show could not start (tarnwick.xm unreadable?)");

    Progress progress(kShowStart, still ? options.at : options.to);
    std::vector<uint8_t> rgb;
    if (!RunUpTo(show, gl, from, progress)) return Fail("the music ended before " + std::to_string(from.order) + ":" + std::to_string(from.row));

    if (still) {
        show.Draw();
        gl.ReadFrame(&rgb);
        progress.Show(show.Frame(), show.Position(), true);
        FinishShow();
        return WritePngFile(options.output, gl, rgb, &error) ? 0 : Fail(error);
    }

    VideoEncoder encoder;
    WavFile wav(run.File("sound.wav"), ModuleStream::kRate);
    const std::string picture = run.File("picture.mkv");
    if (video) {
        if (!wav.ok()) return Fail("cannot write the sound track in the run folder");
        if (!encoder.Start(picture, gl.width(), gl.height(), options.fps, &error)) return Fail(error);
    }
    std::vector<int16_t> sound;
    int64_t written = 0;
    while (!show.AtEnd() && show.Position() < options.to) {
        show.Draw();
        gl.ReadFrame(&rgb);
        gl.Swap();
        if (video) {
            if (!encoder.AddFrame(rgb.data())) return Fail("ffmpeg stopped taking frames");
        } else if (!WritePngFile(FramePath(options.output, written), gl, rgb, &error)) {
            return Fail(error);
        }
        ++written;
        sound.clear();
        show.Next(video ? &sound : nullptr);
        wav.Append(sound);
        progress.Show(show.Frame(), show.Position());
    }
    progress.Show(show.Frame(), show.Position(), true);
    FinishShow();
    if (!video) return 0;
    if (!encoder.Finish(&error)) return Fail(error);
    if (!wav.Close()) return Fail("cannot write the sound track in the run folder");
    if (!MuxVideo(picture, run.File("sound.wav"), options.output, &error)) return Fail(error);
    std::fprintf(stderr, "%lld frames at %d per second, %lld sound frames, in %s\n",
                 static_cast<long long>(written), options.fps, static_cast<long long>(wav.Frames()),
                 options.output.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CaptureOptions options;
    std::string error;
    if (!ParseCaptureOptions(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
        std::fprintf(stderr, "tarnwick-capture: %s\n%s", error.c_str(), kCaptureUsage);
        return 2;
    }
    if (options.mode == CaptureOptions::Mode::kHelp) {
        std::fputs(kCaptureUsage, stdout);
        return 0;
    }
    options.output = Absolute(options.output);
    return Capture(options);
}
