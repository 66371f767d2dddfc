#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "music/audio_output.h"
#include "music/module_stream.h"
#include "music/pulse_connection.h"

namespace {

constexpr size_t kFrameBytes = 2 * sizeof(int16_t);
constexpr uint32_t Bytes(int milliseconds) {
    return static_cast<uint32_t>(ModuleStream::kRate * milliseconds / 1000 * kFrameBytes);
}
// The whole delay from a write to its sound: half a second. The position
// allows for any delay, so depth costs no sync, and the start does not wait
// for it (Play writes it all at once). What it buys is time: the feeding
// thread runs at an ordinary user's priority, and on a busy machine it may
// wait a scheduler's turn of 100 ms and more, as may the server's own thread,
// which then takes all it missed from the queue at once. The server keeps
// about half in the sink's buffer where it sets that, and the rest (nearly
// all where the sink runs a short delay for others) queued for this stream.
// PULSE_LATENCY_MSEC or the server may set another; the server's timing tells
// which.
constexpr uint32_t kTargetBytes = Bytes(500);
// The server asks once this much room is free: each request is small and
// quick to render, and the queue stays within 20 ms of full.
constexpr uint32_t kRequestBytes = Bytes(20);
// The most written at once, so that the clock is set again often.
constexpr int kPieceFrames = 512;

class PulseOutput : public AudioOutput {
public:
    PulseOutput(Fill fill, void* user)
        : connection_("Tarnwick"), fill_(fill), user_(user), buffer_(2 * kPieceFrames) {}
    ~PulseOutput() override {
        if (!stream_) return;
        connection_.Lock();
        // Nothing more is asked while the stream goes away.
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        if (asking_) pa_operation_unref(asking_);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        connection_.Unlock();
    }

    bool Open() {
        if (!connection_.Ready()) return false;
        connection_.Lock();
        const pa_sample_spec spec{PA_SAMPLE_S16NE, ModuleStream::kRate, 2};
        stream_ = pa_stream_new(connection_.Context(), "Music", &spec, nullptr);
        bool ready = false;
        if (stream_) {
            pa_stream_set_write_callback(stream_, OnWritable, this);
            pa_stream_set_underflow_callback(stream_, OnUnderflow, this);
            pa_buffer_attr attr;
            attr.maxlength = static_cast<uint32_t>(-1);
            attr.tlength = kTargetBytes;
            // Playback starts (and, after running dry, starts again) once
            // the whole target is queued: Play writes it at once.
            attr.prebuf = static_cast<uint32_t>(-1);
            attr.minreq = kRequestBytes;
            attr.fragsize = static_cast<uint32_t>(-1);
            const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY);
            ready = pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) == 0 &&
                    connection_.WaitUntilReady(stream_);
        }
        connection_.Unlock();
        return ready;
    }

    int Underflows() const override { return underflows_.load(std::memory_order_relaxed); }
    void Lock() override { connection_.Lock(); }
    void Unlock() override { connection_.Unlock(); }
    void Play() override {
        connection_.Lock();
        // The first sound waits for whatever the sink still has to play (a
        // null sink, idle, runs two seconds ahead): timing taken now says so.
        connection_.Finish(pa_stream_update_timing_info(stream_, nullptr, nullptr));
        playing_ = true;
        Feed();
        // The server may want more before it starts than it asks for at once.
        connection_.Finish(pa_stream_trigger(stream_, nullptr, nullptr));
        connection_.Unlock();
    }

private:
    static void OnWritable(pa_stream*, size_t, void* self) { static_cast<PulseOutput*>(self)->Feed(); }
    static void OnUnderflow(pa_stream*, void* self) {
        static_cast<PulseOutput*>(self)->underflows_.fetch_add(1, std::memory_order_relaxed);
    }

    void Feed() {
        if (!playing_) return;
        size_t writable = pa_stream_writable_size(stream_);
        while (writable != static_cast<size_t>(-1) && writable >= kFrameBytes) {
            int frames = static_cast<int>(std::min<size_t>(writable / kFrameBytes, kPieceFrames));
            fill_(user_, buffer_.data(), frames, Queued());
            if (pa_stream_write(stream_, buffer_.data(), frames * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE) != 0)
                return;
            written_ += frames;
            writable -= frames * kFrameBytes;
        }
        // Fresh timing at each write.
        if (asking_ && pa_operation_get_state(asking_) == PA_OPERATION_RUNNING) return;
        if (asking_) pa_operation_unref(asking_);
        asking_ = pa_stream_update_timing_info(stream_, nullptr, nullptr);
    }

    // The frames written but not yet played, by the server's latest timing
    // taken as it is, brought up to now while the stream plays. libpulse's
    // smoothed clock lags that timing by tens of milliseconds after a start.
    // Before any timing nothing has been played.
    int64_t Queued() const {
        const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
        if (!timing || timing->read_index_corrupt) return written_;
        double seconds = (static_cast<double>(timing->read_index) / kFrameBytes) / ModuleStream::kRate -
                         static_cast<double>(timing->sink_usec) / 1e6;
        if (timing->playing) {
            timeval now;
            gettimeofday(&now, nullptr);
            seconds += static_cast<double>(now.tv_sec - timing->timestamp.tv_sec) +
                       static_cast<double>(now.tv_usec - timing->timestamp.tv_usec) / 1e6;
        }
        return written_ - static_cast<int64_t>(std::floor(seconds * ModuleStream::kRate));
    }

    PulseConnection connection_;
    Fill fill_;
    void* user_;
    pa_stream* stream_ = nullptr;
    pa_operation* asking_ = nullptr;
    bool playing_ = false;
    int64_t written_ = 0;
    std::atomic<int> underflows_{0};
    std::vector<int16_t> buffer_;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenServerOutput(AudioOutput::Fill fill, void* user) {
    auto output = std::make_unique<PulseOutput>(fill, user);
    if (!output->Open()) return nullptr;
    return output;
}
