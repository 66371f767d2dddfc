#pragma once
// What the sound server plays into a null sink of the recorder's own, recorded
// from the sink's monitor, with
// the moment each recorded frame was played by the server's own account. The
// monitor receives a sink's sound as the sink mixes it, ahead of playing it,
// and the server sends it on later still; the record stream's raw timing (not
// libpulse's smoothed clock) and its entry in the server say by how much, and
// are asked for at every piece recorded.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "music/pulse_connection.h"

class MonitorRecorder {
public:
    // Adds the sink and starts recording at once; Recording() is false where
    // no server answers.
    MonitorRecorder();
    ~MonitorRecorder();
    bool Recording() const { return stream_ != nullptr; }
    // For PULSE_SINK, which sends a program's sound there.
    const std::string& SinkName() const { return sink_name_; }
    // Stops for good: the audio and its timeline stay.
    void Stop();

    // Interleaved stereo frames at 44,100 Hz from the start of the recording.
    const std::vector<int16_t>& Audio() const { return audio_; }
    // The steady_clock time, in seconds, at which `frame` of the recording
    // played: by the timings read within half a second of it.
    double TimeOf(double frame) const;
    // How far single timing readings stray from that, in seconds (99th percentile).
    double Spread() const;
    // How often the server found the recording's buffer full and dropped
    // sound: the recorder fell behind, not the player.
    int Overflows() const { return overflows_; }

private:
    struct Reading {
        double frame;   // of the recording
        double offset;  // steady_clock seconds at which frame 0 played
    };
    static void OnReadable(pa_stream* stream, size_t bytes, void* self);
    static void OnTiming(pa_stream* stream, void* self);
    static void OnOverflow(pa_stream* stream, void* self);
    static void OnEntry(pa_context* context, const pa_source_output_info* entry, int last, void* self);
    static void OnSinkAdded(pa_context* context, uint32_t index, void* self);

    std::unique_ptr<PulseConnection> connection_;
    std::string sink_name_;
    uint32_t sink_module_ = PA_INVALID_INDEX;
    pa_stream* stream_ = nullptr;
    pa_operation* asking_ = nullptr;
    std::vector<int16_t> audio_;
    std::vector<Reading> readings_;
    double held_usec_ = 0;
    int overflows_ = 0;
};
