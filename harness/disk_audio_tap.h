#pragma once
// The output timeline of SDL's disk audio driver: the driver writes into a
// pipe that this object drains as it comes, noting when each piece arrives.
// The driver writes one device buffer at a time and then sleeps for as long
// as the buffer plays, so a frame is heard from the moment its buffer is
// written. stdio may pass two buffers on at once; their writes are then
// spread evenly since the piece before.
#include <cstdint>
#include <filesystem>
#include <thread>
#include <vector>

class DiskAudioTap {
public:
    // Makes the pipe in `dir` and points SDL's disk driver at it; the device
    // must be opened after this and closed before Finish.
    DiskAudioTap(const std::filesystem::path& dir, int buffer_frames);
    ~DiskAudioTap();
    // Waits for the writer to close the pipe.
    void Finish();

    // Interleaved stereo frames as written, from the opening of the device.
    const std::vector<int16_t>& Audio() const { return audio_; }
    // The performance-counter time at which `frame` was heard.
    double TimeOf(int64_t frame) const;
    // The frame heard at performance-counter time `ticks`.
    double FrameAt(double ticks) const;

private:
    struct Arrival {
        double ticks;
        int64_t frames;  // all frames received up to this piece
    };
    double BlockTime(int64_t block) const;

    std::filesystem::path path_;
    int buffer_frames_;
    double ticks_per_frame_;
    std::vector<int16_t> audio_;
    std::vector<Arrival> arrivals_;
    std::thread reader_;
};
