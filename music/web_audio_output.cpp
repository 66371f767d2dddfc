#include <emscripten.h>

#include <cmath>
#include <vector>

#include "music/audio_output.h"
#include "music/module_stream.h"
#include "music/music.h"

// In a browser the player feeds a Web Audio node of its own rather than SDL's:
// the node's requests say when their sound enters the graph, and the context
// says which of its instants the listener hears now, so `queued` counts what
// the graph and the device still hold as well as the node's own buffer.

namespace {

// The node's buffer, as SDL's device would have it: a busy page has about
// 186 ms to serve a request before the sound runs dry.
constexpr int kNodeFrames = kSdlDeviceFrames;

}  // namespace

// Module.audio is the page's one AudioContext and the player's node in it;
// false where the browser has no Web Audio or refuses the stream's rate.
EM_JS(int, OpenNode, (void* output, int frames, int rate), {
    const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Context) return 0;
    let context;
    try {
        context = new Context({sampleRate: rate});
    } catch (e) {
        return 0;
    }
    if (context.sampleRate !== rate) {
        context.close();
        return 0;
    }
    const node = context.createScriptProcessor(frames, 0, 2);
    // The context instant at the listener's ear now: the device's own
    // account where the browser gives one, else the latencies it states.
    const heard = () => {
        const stamp = context.getOutputTimestamp ? context.getOutputTimestamp() : null;
        if (stamp && stamp.contextTime > 0 && stamp.performanceTime > 0)
            return stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
        return context.currentTime - (context.baseLatency || 0) - (context.outputLatency || 0);
    };
    node.onaudioprocess = (event) => {
        const out = event.outputBuffer;
        const left = out.getChannelData(0), right = out.getChannelData(1);
        const queued = (event.playbackTime - heard()) * rate;
        const samples = _tarnwick_audio_request(output, out.length, queued) >> 1;
        if (!samples) {
            left.fill(0);
            right.fill(0);
            return;
        }
        for (let i = 0; i < out.length; ++i) {
            left[i] = HEAP16[samples + 2 * i] / 32768;
            right[i] = HEAP16[samples + 2 * i + 1] / 32768;
        }
    };
    // A browser starts sound only after the viewer has touched the page: the
    // answer to the question has, but a context made later waits for the next.
    const resume = () => {
        if (context.state === "suspended") context.resume();
    };
    for (const kind of ["pointerdown", "keydown"]) document.addEventListener(kind, resume);
    Module["audio"] = {context: context, node: node, resume: resume};
    return 1;
});

EM_JS(void, PlayNode, (), {
    const audio = Module["audio"];
    audio.node.connect(audio.context.destination);
    audio.resume();
});

EM_JS(void, CloseNode, (), {
    const audio = Module["audio"];
    for (const kind of ["pointerdown", "keydown"]) document.removeEventListener(kind, audio.resume);
    audio.node.onaudioprocess = null;
    audio.node.disconnect();
    audio.context.close();
    delete Module["audio"];
});

namespace {

class WebAudioOutput : public AudioOutput {
public:
    WebAudioOutput(Fill fill, void* user) : fill_(fill), user_(user), samples_(2 * kNodeFrames) {}
    ~WebAudioOutput() override {
        if (open_) CloseNode();
    }

    bool Open() { return open_ = OpenNode(this, kNodeFrames, ModuleStream::kRate) != 0; }

    // Requests come between the page's tasks, never inside one of ours.
    void Lock() override { locked_ = true; }
    void Unlock() override { locked_ = false; }
    void Play() override {
        playing_ = true;
        PlayNode();
    }
    // The node is not told when the device ran dry.
    int Underflows() const override { return -1; }

    int16_t* Request(int frames, int64_t queued) {
        if (!playing_ || locked_ || frames > kNodeFrames) return nullptr;
        fill_(user_, samples_.data(), frames, queued);
        return samples_.data();
    }

private:
    Fill fill_;
    void* user_;
    std::vector<int16_t> samples_;
    bool open_ = false;
    bool playing_ = false;
    bool locked_ = false;
};

}  // namespace

extern "C" {
// The node's request: `frames` frames are wanted, and `queued` frames handed
// over before are not heard yet; null leaves the node silent.
EMSCRIPTEN_KEEPALIVE int16_t* tarnwick_audio_request(void* output, int frames, double queued) {
    return static_cast<WebAudioOutput*>(output)->Request(frames, std::llround(queued));
}
// The audible order and row as order * 256 + row, for the page's tools.
EMSCRIPTEN_KEEPALIVE int tarnwick_music_position() { return MusicOrder() * 256 + MusicRow(); }
}

std::unique_ptr<AudioOutput> OpenServerOutput(AudioOutput::Fill fill, void* user) {
    auto output = std::make_unique<WebAudioOutput>(fill, user);
    if (!output->Open()) return nullptr;
    return output;
}
