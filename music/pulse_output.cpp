#include <sys/time.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "music/audio_output.h"
#include "music/module_stream.h"
#include "music/pulse_connection.h"

namespace {

constexpr size_t kFrameBytes = 2 * sizeof(int16_t);
// About 93 ms in all: the position allows for any delay, and with less a busy
// machine leaves the server without sound now and then. PULSE_LATENCY_MSEC or
// the server may set another; the server's timing tells which.
constexpr int kTargetFrames = 4096;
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
            pa_buffer_attr attr;
            attr.maxlength = static_cast<uint32_t>(-1);
            attr.tlength = static_cast<uint32_t>(kTargetFrames * kFrameBytes);
            attr.prebuf = static_cast<uint32_t>(-1);
            attr.minreq = static_cast<uint32_t>(-1);
            attr.fragsize = static_cast<uint32_t>(-1);
            const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY);
            ready = pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) == 0 &&
                    connection_.WaitUntilReady(stream_);
        }
        connection_.Unlock();
        return ready;
    }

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
    std::vector<int16_t> buffer_;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenServerOutput(AudioOutput::Fill fill, void* user) {
    auto output = std::make_unique<PulseOutput>(fill, user);
    if (!output->Open()) return nullptr;
    return output;
}
