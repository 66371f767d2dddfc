/*
 * Records what SDL plays through a named pipe and converts between frame numbers and clock times.
 * A reader thread collects the bytes and stamps each piece with the running frame total; Finish
 * joins it. Audio and the time queries take no lock, so they may be used only after that.
 */
#include "harness/disk_audio_tap.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

DiskAudioTap::DiskAudioTap(const std::filesystem::path& dir, int buffer_frames)
    : path_(dir / "audio.pipe"),
      buffer_frames_(buffer_frames),
      ticks_per_frame_(static_cast<double>(SDL_GetPerformanceFrequency()) / 44100.0) {
    if (mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    reader_ = std::thread([this] {
        // Blocks until SDL opens the pipe for writing.
        int fd = open(path_.c_str(), O_RDONLY);
        if (fd < 0) return;
        std::vector<char> bytes;
        char buffer[1 << 16];
        ssize_t got;
        while ((got = read(fd, buffer, sizeof buffer)) > 0) {
            double now = static_cast<double>(SDL_GetPerformanceCounter());
            bytes.insert(bytes.end(), buffer, buffer + got);
            // A stereo frame of 16-bit samples is 4 bytes.
            arrivals_.push_back({now, static_cast<int64_t>(bytes.size() / 4)});
        }
        close(fd);
        audio_.resize(bytes.size() / 2);
        std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(audio_.size() * 2),
                  reinterpret_cast<char*>(audio_.data()));
    });
}

DiskAudioTap::~DiskAudioTap() {
    if (reader_.joinable()) {
        // Unblocks a reader still waiting for a writer that never came.
        int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
        reader_.join();
    }
}

void DiskAudioTap::Finish() { reader_.join(); }

double DiskAudioTap::BlockTime(int64_t block) const {
    int64_t first_frame = block * buffer_frames_;
    // Finds the first piece whose running total goes past the block's first frame, the piece that
    // brought that frame.
    auto piece = std::upper_bound(arrivals_.begin(), arrivals_.end(), first_frame,
                                  [](int64_t f, const Arrival& a) { return f < a.frames; });
    if (piece == arrivals_.end()) return arrivals_.empty() ? 0 : arrivals_.back().ticks;
    int64_t piece_start = piece == arrivals_.begin() ? 0 : (piece - 1)->frames;
    int64_t blocks = std::max<int64_t>(1, (piece->frames - piece_start) / buffer_frames_);
    // Counts the whole buffers behind this one in its piece. With 1024-frame buffers, totals of
    // 2048 then 4096 and times 100 then 200, block 2 has one behind it and gets 200 - 1 * 100 / 2
    // = 150; block 3 gets 200.
    int64_t later = (piece->frames - first_frame) / buffer_frames_ - 1;
    if (later <= 0 || piece == arrivals_.begin()) return piece->ticks;
    return piece->ticks - static_cast<double>(later) * (piece->ticks - (piece - 1)->ticks) / blocks;
}

double DiskAudioTap::TimeOf(int64_t frame) const {
    int64_t block = frame / buffer_frames_;
    return BlockTime(block) + static_cast<double>(frame - block * buffer_frames_) * ticks_per_frame_;
}

double DiskAudioTap::FrameAt(double ticks) const {
    int64_t blocks = arrivals_.empty() ? 0 : arrivals_.back().frames / buffer_frames_;
    int64_t low = 0, high = blocks;
    // Block times do not decrease, so halving finds the last block begun by ticks, or block 0 if
    // none had.
    while (low + 1 < high) {
        int64_t mid = (low + high) / 2;
        if (BlockTime(mid) <= ticks) low = mid;
        else high = mid;
    }
    // The clamp holds the answer at the buffer's end when the next one came late.
    double into = std::clamp((ticks - BlockTime(low)) / ticks_per_frame_, 0.0, static_cast<double>(buffer_frames_));
    return static_cast<double>(low * buffer_frames_) + into;
}
