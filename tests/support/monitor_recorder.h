#pragma once
// What the sound server plays, recorded from the default sink's monitor, with
// the moment each recorded frame was played by the server's own account. The
// monitor receives a sink's sound as the sink mixes it, ahead of playing it;
// the record stream's raw timing (not libpulse's smoothed clock) says by how
// much, and is asked for at every piece recorded.
#include <cstdint>
#include <memory>
#include <vector>

#include "music/pulse_connection.h"

class MonitorRecorder {
public:
    // Starts recording at once; Recording() is false where no server answers.
    MonitorRecorder();
    ~MonitorRecorder();
    bool Recording() const { return stream_ != nullptr; }
    // Stops for good: the audio and its timeline stay.
    void Stop();

    // Interleaved stereo frames at 44,100 Hz from the start of the recording.
    const std::vector<int16_t>& Audio() const { return audio_; }
    // The steady_clock time, in seconds, at which `frame` of the recording
    // played: by the timing read within two seconds of it.
    double TimeOf(double frame) const;
    // How far single timing readings stray from that, in seconds (99th percentile).
    double Spread() const;

private:
    struct Reading {
        double frame;   // of the recording
        double offset;  // steady_clock seconds at which frame 0 played
    };
    static void OnReadable(pa_stream* stream, size_t bytes, void* self);
    static void OnTiming(pa_stream* stream, void* self);

    std::unique_ptr<PulseConnection> connection_;
    pa_stream* stream_ = nullptr;
    pa_operation* asking_ = nullptr;
    std::vector<int16_t> audio_;
    std::vector<Reading> readings_;
};
