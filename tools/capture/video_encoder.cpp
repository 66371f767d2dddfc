#include "tools/capture/video_encoder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

// The pointers lead into the strings of `args`, which must outlive the result and stay unchanged.
// The closing null ends the list for exec.
std::vector<char*> Argv(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return argv;
}

// Starts ffmpeg with `args` (never through a shell); `input` becomes its
// standard input when not -1.
bool Spawn(std::vector<std::string> args, int input, pid_t* child, std::string* error) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made by dup2 is not close-on-exec, so it survives into ffmpeg while the pipe's own
    // descriptors close.
    if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    else posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv = Argv(args);
    // Returns the error number itself and does not report through errno.
    const int failed = posix_spawnp(child, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        *error = std::string("cannot start ffmpeg: ") + std::strerror(failed);
        return false;
    }
    return true;
}

bool Wait(pid_t child, const char* what, std::string* error) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            *error = std::string("lost ffmpeg while ") + what;
            return false;
        }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    *error = std::string("ffmpeg failed while ") + what;
    return false;
}

bool EndsWith(const std::string& text, const char* tail) {
    const size_t n = std::strlen(tail);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = text[text.size() - n + i];
        // Only `text` is lowered, so `tail` must be given in lower case: "CLIP.MP4" matches
        // ".mp4".
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != tail[i]) return false;
    }
    return true;
}

}  // namespace

VideoEncoder::~VideoEncoder() {
    // Closed before the wait, or ffmpeg would go on waiting for input and waitpid would not
    // return. After Finish both members are -1 and nothing is left to do.
    if (pipe_ >= 0) close(pipe_);
    if (child_ > 0) waitpid(child_, nullptr, 0);
}

bool VideoEncoder::Start(const std::string& picture_path, int width, int height, int fps,
                         std::string* error) {
    // A stopped encoder shows as a failed write, not as a signal.
    std::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    // Close-on-exec, or ffmpeg would hold the writing end itself and never see the end.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        *error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // x264 with 4:2:0 colour wants even sides; an odd one gets a black line.
    // Left to itself each encoder starts threads for every core, each holding
    // frames of its own: with a part per core at 2880 x 2160 that was 1.6 GB
    // an encoder, and the capture ran out of memory. Two threads keep up with
    // a part's drawing; a fixed count keeps the video the same for any --jobs.
    // At 2880 x 2160 the encoder took most of the capture's time: x264's
    // superfast keeps the picture crf 16 asks for in a larger file, at about
    // two thirds of veryfast's work.
    // x264's lookahead on a thread of its own now and then decided frames
    // differently on a busy machine: kept in the encoding thread, the same
    // frames always make the same video.
    const bool ok = Spawn({"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                           "-f", "rawvideo", "-pix_fmt", "rgb24", "-video_size", size,
                           "-framerate", std::to_string(fps), "-i", "pipe:0",
                           "-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2", "-c:v", "libx264",
                           "-preset", "superfast", "-crf", "16", "-pix_fmt", "yuv420p", "-threads", "2",
                           "-x264-params", "sync-lookahead=0",
                           picture_path},
                          ends[0], &child_, error);
    close(ends[0]);
    if (!ok) {
        close(ends[1]);
        return false;
    }
    pipe_ = ends[1];
    frame_bytes_ = static_cast<size_t>(width) * height * 3;
    return true;
}

bool VideoEncoder::AddFrame(const uint8_t* rgb) {
    size_t done = 0;
    while (done < frame_bytes_) {
        // A signal can cut a write short, so `done` carries on from the bytes already taken.
        const ssize_t wrote = write(pipe_, rgb + done, frame_bytes_ - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

bool VideoEncoder::Finish(std::string* error) {
    close(pipe_);
    pipe_ = -1;
    const pid_t child = child_;
    // Cleared before Wait so that the destructor does not wait for the same process again.
    child_ = -1;
    return Wait(child, "encoding the frames", error);
}

bool JoinVideo(const std::string& list_path, const std::vector<std::string>& pieces,
               const std::string& wav_path, const std::string& output, std::string* error) {
    std::FILE* list = std::fopen(list_path.c_str(), "w");
    if (!list) {
        *error = "cannot write " + list_path + ": " + std::strerror(errno);
        return false;
    }
    // The names are the capture's own, without quotes.
    std::fputs("ffconcat version 1.0\n", list);
    // ffmpeg resolves these relative names against the list's own folder, so the list must lie
    // beside the pieces.
    for (const std::string& piece : pieces) std::fprintf(list, "file '%s'\n", piece.c_str());
    // Closing writes out the buffered list, which must be complete before ffmpeg reads it.
    if (std::fclose(list) != 0) {
        *error = "cannot write " + list_path;
        return false;
    }
    // PCM keeps the track exactly as long as the picture; MP4 files carry AAC.
    const bool mp4 = EndsWith(output, ".mp4") || EndsWith(output, ".m4v") || EndsWith(output, ".mov");
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                      "-f", "concat", "-safe", "0", "-i", list_path, "-i", wav_path,
                                      "-map", "0:v:0", "-map", "1:a:0", "-c:v", "copy"};
    // faststart moves the file's index to the front, so playback can begin before the whole file
    // has been loaded.
    if (mp4) args.insert(args.end(), {"-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart"});
    else args.insert(args.end(), {"-c:a", "pcm_s16le"});
    args.push_back(output);
    pid_t child = -1;
    if (!Spawn(args, -1, &child, error)) return false;
    return Wait(child, "joining picture and sound", error);
}
