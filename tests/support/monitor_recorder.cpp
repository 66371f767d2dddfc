/*
 * Records the default sink's monitor and works out when each frame was heard. OnReadable appends
 * the audio and requests timing; OnTiming turns each answer into a reading that ties a frame to
 * the steady clock. TimeOf and Spread work from those readings, which outlive the stream, as the
 * audio does. The stream is set up and torn down under the connection's lock.
 */
#include "support/monitor_recorder.h"

#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr int kRate = 44100;
constexpr int kFrameBytes = 4;

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Takes a copy because nth_element reorders it. The list must not be empty; an even count gives
// the upper middle value, so 1, 2, 3, 4 gives 3.
double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

}  // namespace

MonitorRecorder::MonitorRecorder() : connection_(std::make_unique<PulseConnection>("monitor recorder")) {
    if (!connection_->Ready()) return;
    connection_->Lock();
    const pa_sample_spec spec{PA_SAMPLE_S16NE, kRate, 2};
    stream_ = pa_stream_new(connection_->Context(), "monitor", &spec, nullptr);
    if (stream_) {
        pa_stream_set_read_callback(stream_, OnReadable, this);
        pa_stream_set_latency_update_callback(stream_, OnTiming, this);
        // Pieces of 10 ms; without ADJUST_LATENCY this asks nothing of the sink's own latency.
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        // 441 frames of 4 bytes make 1,764 bytes.
        attr.fragsize = kRate / 100 * kFrameBytes;
        if (pa_stream_connect_record(stream_, "@DEFAULT_MONITOR@", &attr, PA_STREAM_NOFLAGS) != 0 ||
            !connection_->WaitUntilReady(stream_)) {
            // Dropping the stream here makes Recording() false and leaves Stop nothing to do.
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
    }
    connection_->Unlock();
}

MonitorRecorder::~MonitorRecorder() { Stop(); }

// A second call, such as the destructor's after an explicit one, returns at once because stream_
// is null. The connection goes last, since the unlock still needs it.
void MonitorRecorder::Stop() {
    if (!stream_) return;
    connection_->Lock();
    if (asking_) pa_operation_unref(asking_);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
    connection_->Unlock();
    connection_.reset();
}

void MonitorRecorder::OnReadable(pa_stream* stream, size_t, void* self) {
    auto* recorder = static_cast<MonitorRecorder*>(self);
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
        // Counted in samples, not frames, so a frame takes two entries.
        size_t at = recorder->audio_.size();
        // A hole in the stream is silence.
        recorder->audio_.resize(at + bytes / sizeof(int16_t));
        if (data) std::copy_n(static_cast<const char*>(data), bytes, reinterpret_cast<char*>(recorder->audio_.data() + at));
        // Holes must be dropped too, or the next peek would return the same piece.
        pa_stream_drop(stream);
    }
    // Only one timing request is out at a time; a finished one is released before its pointer is
    // replaced.
    if (recorder->asking_ && pa_operation_get_state(recorder->asking_) == PA_OPERATION_RUNNING) return;
    if (recorder->asking_) pa_operation_unref(recorder->asking_);
    recorder->asking_ = pa_stream_update_timing_info(stream, nullptr, nullptr);
}

void MonitorRecorder::OnTiming(pa_stream* stream, void* self) {
    auto* recorder = static_cast<MonitorRecorder*>(self);
    const pa_timing_info* timing = pa_stream_get_timing_info(stream);
    if (!timing || timing->write_index_corrupt) return;
    // The frame the sink played at the server's moment of measuring: the
    // monitor's write index, plus the source's own delay, less the sink's.
    const double written = static_cast<double>(timing->write_index) / kFrameBytes;
    // For example, a write index of 176,400 bytes is frame 44,100; with no source delay and 20,000
    // microseconds at the sink, frame 43,218 is playing.
    const double playing = written + (static_cast<double>(timing->source_usec) - static_cast<double>(timing->sink_usec)) *
                                         kRate / 1e6;
    timeval wall;
    gettimeofday(&wall, nullptr);
    // The server's timestamp is wall time, so its age by the wall clock is taken off the steady
    // clock's present time.
    const double measured = SteadySeconds() - (Seconds(wall) - Seconds(timing->timestamp));
    recorder->readings_.push_back({playing, measured - playing / kRate});
}

// Uses the median offset of readings less than 88,200 frames away, or of all readings if none is
// that near. With no readings the offset is 0.
double MonitorRecorder::TimeOf(double frame) const {
    std::vector<double> near;
    for (const Reading& r : readings_)
        if (std::fabs(r.frame - frame) < 2.0 * kRate) near.push_back(r.offset);
    if (near.empty())
        for (const Reading& r : readings_) near.push_back(r.offset);
    return (near.empty() ? 0 : Median(near)) + frame / kRate;
}

double MonitorRecorder::Spread() const {
    if (readings_.empty()) return 0;
    std::vector<double> deviations;
    for (const Reading& r : readings_) deviations.push_back(std::fabs(TimeOf(r.frame) - r.frame / kRate - r.offset));
    std::sort(deviations.begin(), deviations.end());
    // With 200 sorted deviations this is index 198, the second largest; the index stays below the
    // size for any count.
    return deviations[deviations.size() * 99 / 100];
}
