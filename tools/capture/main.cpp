// tarnwick-capture: the show rendered offline at a fixed frame step, to PNG
// pictures or to a video with the module's sound. See kCaptureUsage.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "diag/display.h"
#include "harness/offscreen_gl.h"
#include "harness/run_folder.h"
#include "harness/show_sound.h"
#include "harness/show_stepper.h"
#include "music/module_stream.h"
#include "tools/capture/capture_options.h"
#include "tools/capture/chunk_queue.h"
#include "tools/capture/png_file.h"
#include "tools/capture/video_encoder.h"
#include "tools/capture/wav_file.h"

namespace {

using Clock = std::chrono::steady_clock;

// The message starts with a newline because the progress line on a terminal has none at its end.
// The code is returned so that callers can write return Fail(...).
int Fail(const std::string& message, int code = 1) {
    std::fprintf(stderr, "\ntarnwick-capture: %s\n", message.c_str());
    return code;
}

// One line on standard error, rewritten in place on a terminal.
class Progress {
public:
    explicit Progress(int64_t frames) : frames_(frames), tty_(isatty(STDERR_FILENO)) {}

    void Show(int64_t done, bool finished = false) {
        const Clock::time_point now = Clock::now();
        // A terminal line is refreshed at most four times a second; a log gets a new line every
        // five seconds at most. The finished call skips this limit so that the last count is
        // shown.
        if (!finished && now - last_ < std::chrono::milliseconds(tty_ ? 250 : 5000)) return;
        last_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
        // With 300 of 1200 frames done in 10 seconds the rate is 30, so 900 / 30 leaves 30
        // seconds, shown as 0:30. A zero rate gives 0:00 instead of a division by zero.
        const double left = rate > 0 ? static_cast<double>(frames_ - done) / rate : 0;
        std::fprintf(stderr, "%sframe %lld of %lld  %.1f frames/s  %d:%02d left%s", tty_ ? "\r" : "",
                     static_cast<long long>(done), static_cast<long long>(frames_), rate,
                     static_cast<int>(left) / 60, static_cast<int>(left) % 60, tty_ && !finished ? "" : "\n");
    }

private:
    int64_t frames_;
    bool tty_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_{};
};

// Runs the music alone to find the frames from `from` up to `to`, and hands
// their sound to `wav` when there is one: the sound is made once, whatever
// the number of parts that draw the picture.
bool FindFrames(int fps, ShowPosition from, ShowPosition to, WavFile* wav, FrameRange* range,
                std::string* error) {
    const FrameSound each = [&](ShowPosition, const std::vector<int16_t>& sound) {
        if (wav) wav->Append(sound);
        return !StopSignal();
    };
    if (!StepShowSound(fps, from, to, each, range, error)) return false;
    if (StopSignal()) *error = StopMessage();
    return !StopSignal();
}

// The frame of each still: the first at or after its position, all found in
// one run of the music.
bool FindStills(int fps, const std::vector<ShowPosition>& at, std::vector<int64_t>* frames, std::string* error) {
    frames->clear();
    FrameRange range;
    int64_t handed = 0;
    const FrameSound each = [&](ShowPosition position, const std::vector<int16_t>&) {
        while (frames->size() < at.size() && !(position < at[frames->size()])) frames->push_back(range.first + handed);
        ++handed;
        return !StopSignal();
    };
    if (!StepShowSound(fps, at.front(), at.back(), each, &range, error)) return false;
    if (StopSignal()) {
        *error = StopMessage();
        return false;
    }
    // The steps stop at the last position: its frame is the one after them.
    frames->resize(at.size(), range.end);
    return true;
}

std::string StillName(ShowPosition at) {
    return "/" + std::to_string(at.order) + "_" + std::to_string(at.row) + ".png";
}

std::string Absolute(const std::string& path) {
    std::error_code failed;
    std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    return failed ? path : absolute.string();
}

// The index counts from the first captured frame, not from the show's start, so a sequence begins
// at frame_000000.png. Six digits is the least width; larger numbers just get longer.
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
    // fclose stands first so that the file is closed even when WritePng failed. It can itself fail
    // while writing out buffered data, so its result counts too.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) *error = "cannot write " + path + ": " + *error;
    return ok;
}

// Checked before the long run, so a wrong path fails at once.
bool CheckOutput(const CaptureOptions& options, std::string* error) {
    if (options.mode == CaptureOptions::Mode::kSequence || options.at.size() > 1) {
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

// Sequences and videos are shared among the parts in chunks of this length.
// A video is encoded a chunk at a time, each piece on its own from its first
// frame, so a piece comes out the same whichever part draws it.
constexpr int kPieceSeconds = 4;

std::string PieceName(int64_t piece) {
    char name[32];
    std::snprintf(name, sizeof name, "piece_%05lld.mkv", static_cast<long long>(piece));
    return name;
}

// The cores this process may run on, which taskset or a container may make
// fewer than the machine's.
int UsableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

// Positions closer than a frame step share their frame.
struct Still {
    int64_t frame;
    std::vector<std::string> files;
};

struct Plan {
    FrameRange range;
    int64_t chunk_frames = 1;
    // Where the pieces of a video go.
    std::string folder;
    // Stills are a chunk each, rising.
    std::vector<Still> stills;

    int64_t Chunks() const {
        if (!stills.empty()) return static_cast<int64_t>(stills.size());
        return (range.end - range.first + chunk_frames - 1) / chunk_frames;
    }
    int64_t Frames() const { return stills.empty() ? range.end - range.first : Chunks(); }
    FrameRange Chunk(int64_t chunk) const {
        if (!stills.empty()) return {stills[chunk].frame, stills[chunk].frame + 1};
        const int64_t first = range.first + chunk * chunk_frames;
        return {first, std::min(range.end, first + chunk_frames)};
    }
};

// One part of the capture: the show started afresh in this process, drawing
// the chunks it takes from `queue` and running through the frames in between.
bool RenderPart(const CaptureOptions& options, const Plan& plan, ChunkQueue& queue, int part,
                std::string* error) {
    const bool still = options.mode == CaptureOptions::Mode::kStill;
    const bool video = options.mode == CaptureOptions::Mode::kVideo;
    OffscreenGl gl(options.width, options.height);
    if (!gl.ok()) {
        *error = gl.error();
        return false;
    }
    RunFolder run;
    if (!run.Unpack(error)) return false;
    ShowStepper show(options.fps);
    if (!show.Start()) {
        *error = "the show could not start (tarnwick.xm unreadable?)";
        return false;
    }
    std::vector<uint8_t> rgb;
    for (int64_t chunk = queue.First(part); chunk >= 0; chunk = queue.Take()) {
        const auto [first, end] = plan.Chunk(chunk);
        show.RunUpToFrame(first);
        VideoEncoder encoder;
        if (video && !encoder.Start(plan.folder + "/" + PieceName(chunk), gl.width(), gl.height(), options.fps, error))
            return false;
        for (; show.Frame() < end && !queue.Failed(); show.Next()) {
            if (show.AtEnd()) {
                *error = "the show ended before frame " + std::to_string(show.Frame());
                return false;
            }
            show.Draw();
            gl.ReadFrame(&rgb);
            gl.Swap();
            if (video) {
                if (!encoder.AddFrame(rgb.data())) {
                    *error = "ffmpeg stopped taking frames";
                    return false;
                }
            } else if (still) {
                for (const std::string& file : plan.stills[chunk].files)
                    if (!WritePngFile(file, gl, rgb, error)) return false;
            } else if (!WritePngFile(FramePath(options.output, show.Frame() - plan.range.first), gl, rgb, error)) {
                return false;
            }
            queue.Count(1);
        }
        if (video && !encoder.Finish(error)) return false;
    }
    FinishShow();
    return true;
}

int Capture(const CaptureOptions& options) {
    std::string error;
    if (!CheckOutput(options, &error)) return Fail(error);
    const bool still = options.mode == CaptureOptions::Mode::kStill;
    const bool video = options.mode == CaptureOptions::Mode::kVideo;

    StopOnSignals();
    RunFolder run;
    if (!run.Unpack(&error)) return Fail(error);
    Plan plan;
    plan.folder = run.File("pieces");
    WavFile wav(run.File("sound.wav"), ModuleStream::kRate);
    if (video && !wav.ok()) return Fail("cannot write the sound track in the run folder");
    if (still) {
        std::vector<int64_t> frames;
        if (!FindStills(options.fps, options.at, &frames, &error)) return Fail(error);
        for (size_t i = 0; i < frames.size(); ++i) {
            const std::string file = options.at.size() == 1 ? options.output : options.output + StillName(options.at[i]);
            if (plan.stills.empty() || plan.stills.back().frame != frames[i]) plan.stills.push_back({frames[i], {}});
            plan.stills.back().files.push_back(file);
        }
    } else {
        if (!FindFrames(options.fps, options.from, options.to, video ? &wav : nullptr, &plan.range, &error))
            return Fail(error);
        if (plan.range.end == plan.range.first) return Fail("no frame falls between --from and --to at this --fps");
        plan.chunk_frames = static_cast<int64_t>(kPieceSeconds) * options.fps;
    }
    const bool sound_written = wav.Close();
    if (video && !sound_written) return Fail("cannot write the sound track in the run folder");
    std::error_code failed;
    if (video && !std::filesystem::create_directory(plan.folder, failed))
        return Fail("cannot make the folder " + plan.folder);

    const int64_t chunks = plan.Chunks();
    const int jobs = static_cast<int>(std::min<int64_t>(options.jobs, chunks));
    Progress progress(plan.Frames());
    int64_t done = 0;
    const bool ok = RunParts(
        jobs, chunks, [&](ChunkQueue& queue, int part, std::string* e) { return RenderPart(options, plan, queue, part, e); },
        [&](int64_t frames) {
            done = frames;
            progress.Show(done);
        },
        &error);
    if (!ok) return Fail(error);
    progress.Show(done, true);
    if (!video) return 0;

    if (StopSignal()) return Fail(StopMessage());
    std::vector<std::string> pieces;
    for (int64_t piece = 0; piece < chunks; ++piece) pieces.push_back(PieceName(piece));
    if (!JoinVideo(plan.folder + "/list.txt", pieces, run.File("sound.wav"), options.output, &error))
        return Fail(error);
    std::fprintf(stderr, "%lld frames at %d per second, %lld sound frames, in %s\n",
                 static_cast<long long>(plan.range.end - plan.range.first), options.fps,
                 static_cast<long long>(wav.Frames()), options.output.c_str());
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
    if (options.jobs == 0) options.jobs = UsableCores();
    return Capture(options);
}
