#include "harness/monitor_recorder.h"

#include <sys/time.h>
#include <unistd.h>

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

double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

}  // namespace

MonitorRecorder::MonitorRecorder() : connection_(std::make_unique<PulseConnection>("monitor recorder")) {
    if (!connection_->Ready()) return;
    static int made = 0;
    sink_name_ = "recorded_" + std::to_string(getpid()) + "_" + std::to_string(made++);
    connection_->Lock();
    const std::string arguments = "sink_name=" + sink_name_ + " rate=" + std::to_string(kRate);
    connection_->Finish(pa_context_load_module(connection_->Context(), "module-null-sink", arguments.c_str(),
                                               OnSinkAdded, this));
    const pa_sample_spec spec{PA_SAMPLE_S16NE, kRate, 2};
    if (sink_module_ != PA_INVALID_INDEX) stream_ = pa_stream_new(connection_->Context(), "monitor", &spec, nullptr);
    if (stream_) {
        pa_stream_set_read_callback(stream_, OnReadable, this);
        pa_stream_set_latency_update_callback(stream_, OnTiming, this);
        pa_stream_set_overflow_callback(stream_, OnOverflow, this);
        // 10 ms pieces, which also hold the sink to 10 ms: left alone, an idle
        // null sink runs two seconds ahead, and the server holds back as much
        // of its monitor's sound.
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.fragsize = kRate / 100 * kFrameBytes;
        const std::string monitor = sink_name_ + ".monitor";
        if (pa_stream_connect_record(stream_, monitor.c_str(), &attr, PA_STREAM_ADJUST_LATENCY) != 0 ||
            !connection_->WaitUntilReady(stream_)) {
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
    }
    // The new sink ran two seconds ahead before the recording held it to 10
    // ms, and would play a player's first sound only after them; a sink that
    // wakes from suspension starts from now.
    if (stream_) {
        pa_context* context = connection_->Context();
        connection_->Finish(pa_context_suspend_sink_by_name(context, sink_name_.c_str(), 1, nullptr, nullptr));
        connection_->Finish(pa_context_suspend_sink_by_name(context, sink_name_.c_str(), 0, nullptr, nullptr));
    }
    connection_->Unlock();
}

MonitorRecorder::~MonitorRecorder() { Stop(); }

void MonitorRecorder::Stop() {
    if (!connection_) return;
    if (connection_->Ready()) {
        connection_->Lock();
        if (asking_) pa_operation_unref(asking_);
        asking_ = nullptr;
        if (stream_) {
            // Nothing more arrives while the sink goes away.
            pa_stream_set_read_callback(stream_, nullptr, nullptr);
            pa_stream_set_latency_update_callback(stream_, nullptr, nullptr);
            pa_stream_set_overflow_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
        if (sink_module_ != PA_INVALID_INDEX)
            connection_->Finish(pa_context_unload_module(connection_->Context(), sink_module_, nullptr, nullptr));
        connection_->Unlock();
    }
    connection_.reset();
}

void MonitorRecorder::OnSinkAdded(pa_context*, uint32_t index, void* self) {
    static_cast<MonitorRecorder*>(self)->sink_module_ = index;
}

void MonitorRecorder::OnReadable(pa_stream* stream, size_t, void* self) {
    auto* recorder = static_cast<MonitorRecorder*>(self);
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
        size_t at = recorder->audio_.size();
        // A hole in the stream is silence.
        recorder->audio_.resize(at + bytes / sizeof(int16_t));
        if (data) std::copy_n(static_cast<const char*>(data), bytes, reinterpret_cast<char*>(recorder->audio_.data() + at));
        pa_stream_drop(stream);
    }
    if (recorder->asking_ && pa_operation_get_state(recorder->asking_) == PA_OPERATION_RUNNING) return;
    if (recorder->asking_) pa_operation_unref(recorder->asking_);
    recorder->asking_ = pa_stream_update_timing_info(stream, nullptr, nullptr);
}

void MonitorRecorder::OnTiming(pa_stream* stream, void* self) {
    auto* recorder = static_cast<MonitorRecorder*>(self);
    const pa_timing_info* timing = pa_stream_get_timing_info(stream);
    if (!timing || timing->write_index_corrupt) return;
    // The frame the sink played at the server's moment of measuring: the
    // monitor's write index, plus what the server holds back and the
    // source's own delay, less the sink's.
    const double written = static_cast<double>(timing->write_index) / kFrameBytes;
    const double playing = written + (static_cast<double>(timing->source_usec) + recorder->held_usec_ -
                                      static_cast<double>(timing->sink_usec)) * kRate / 1e6;
    timeval wall;
    gettimeofday(&wall, nullptr);
    const double measured = SteadySeconds() - (Seconds(wall) - Seconds(timing->timestamp));
    recorder->readings_.push_back({playing, measured - playing / kRate});
    // The server holds back as much of a monitor's sound as the sink may
    // still rewind, which the stream's timing leaves out; only the stream's
    // own entry in the server tells it.
    pa_operation_unref(pa_context_get_source_output_info(pa_stream_get_context(stream), pa_stream_get_index(stream),
                                                         OnEntry, recorder));
}

void MonitorRecorder::OnOverflow(pa_stream*, void* self) { ++static_cast<MonitorRecorder*>(self)->overflows_; }

void MonitorRecorder::OnEntry(pa_context*, const pa_source_output_info* entry, int, void* self) {
    if (entry) static_cast<MonitorRecorder*>(self)->held_usec_ = static_cast<double>(entry->buffer_usec);
}

double MonitorRecorder::TimeOf(double frame) const {
    std::vector<double> near;
    for (const Reading& r : readings_)
        if (std::fabs(r.frame - frame) < 0.5 * kRate) near.push_back(r.offset);
    if (near.empty())
        for (const Reading& r : readings_) near.push_back(r.offset);
    return (near.empty() ? 0 : Median(near)) + frame / kRate;
}

double MonitorRecorder::Spread() const {
    if (readings_.empty()) return 0;
    std::vector<double> deviations;
    for (const Reading& r : readings_) deviations.push_back(std::fabs(TimeOf(r.frame) - r.frame / kRate - r.offset));
    std::sort(deviations.begin(), deviations.end());
    return deviations[deviations.size() * 99 / 100];
}
