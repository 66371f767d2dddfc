#include <emscripten.h>

#include <cmath>
#include <vector>

#include "music/audio_output.h"
#include "music/module_stream.h"
#include "music/music.h"

// In a browser the player renders on the page's own thread, which also draws,
// and hands its sound to an AudioWorklet on the audio thread. The worklet
// plays from a queue of pieces: a page busy for a while leaves the queue
// shorter, not the sound broken; should it run dry, the worklet plays silence
// and says so. The worklet also says which frame of the stream entered the
// graph at which instant of the context, and the context says which instant
// the listener hears now, so `queued` counts everything between the player
// and the ear.

namespace {

// A piece of about 46 ms, and what the page keeps queued ahead of the ear:
// about 1.5 s, the time a busy page has before the sound runs dry. On a
// loaded machine a software-drawn frame can hold the page for half a second.
// Depth costs no sync, since the position allows for all of it, and no start
// delay, since the first piece plays as soon as it arrives.
constexpr int kPieceFrames = 2048;
constexpr int kQueueFrames = 32 * kPieceFrames;
// How often the page tells the player's clock what is heard while the queue
// is full: the clock runs on by the page's clock between two tellings, so a
// device that falls behind leads it astray for at most this long.
constexpr int kTellMs = 10;

}  // namespace

// Module.audio is the page's one AudioContext and the player's worklet in it;
// false where the browser has no Web Audio or refuses the stream's rate. Some
// browsers start a context only from inside the viewer's gesture, which came
// before the show made its sound: the page may have made one then.
EM_JS(int, OpenWorklet, (void* output, int piece, int depth, int rate, int tell_ms), {
    const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Context || !("audioWorklet" in Context.prototype)) return 0;
    const page = Module["page"];
    let context = page && page.takeAudioContext ? page.takeAudioContext(rate) : null;
    try {
        if (!context) context = new Context({sampleRate: rate});
    } catch (e) {
        return 0;
    }
    if (context.sampleRate !== rate) {
        context.close();
        return 0;
    }
    // Pieces arrive as interleaved stereo. Every 1024 frames the worklet
    // reports the stream frame that entered the graph at the start of the
    // current render quantum, its context time, and how often it ran dry;
    // and the device's last whole render: when it asked, by the wall clock
    // (a render is the quanta that follow a pause), and the context time at
    // the end of what it was given.
    const processor = `registerProcessor("tarnwick-player", class extends AudioWorkletProcessor {
        constructor() {
            super();
            this.pieces = [];
            this.at = 0;
            this.played = 0;
            this.dry = false;
            this.underflows = 0;
            this.sinceReport = 0;
            this.date = -Infinity;
            this.render = null;
            this.rendered = null;
            this.port.onmessage = (event) => this.pieces.push(event.data);
        }
        process(inputs, outputs) {
            const date = Date.now();
            if (date - this.date >= 2) {
                this.rendered = this.render;
                this.render = {date};
            }
            this.date = date;
            const left = outputs[0][0], right = outputs[0][1];
            this.render.end = currentTime + left.length / sampleRate;
            const first = this.played, sounding = this.pieces.length > 0;
            let i = 0;
            while (i < left.length && this.pieces.length > 0) {
                const piece = this.pieces[0];
                const n = Math.min(left.length - i, piece.length / 2 - this.at);
                for (let k = 0; k < n; ++k) {
                    left[i + k] = piece[2 * (this.at + k)];
                    right[i + k] = piece[2 * (this.at + k) + 1];
                }
                i += n;
                this.at += n;
                this.played += n;
                if (2 * this.at === piece.length) {
                    this.pieces.shift();
                    this.at = 0;
                }
            }
            left.fill(0, i);
            right.fill(0, i);
            const dry = i < left.length && this.played > 0;
            if (dry && !this.dry) ++this.underflows;
            this.dry = dry;
            this.sinceReport += left.length;
            if (this.sinceReport >= 1024 || dry) {
                this.sinceReport = 0;
                this.port.postMessage({frame: first, time: currentTime, sounding, underflows: this.underflows,
                                       rendered: this.rendered});
            }
            return true;
        }
    });`;
    const url = URL.createObjectURL(new Blob([processor], {type: "text/javascript"}));
    const audio = {context: context, node: null, handed: 0, stamp: null, underflows: 0, playing: false};
    // A browser may measure its output latency when first asked and keep
    // that figure (Firefox does); asked while the device's buffer still
    // fills, it is short. So it is asked first once the context has run a
    // tenth of a second, as a render's report arrives, and neither the
    // latency nor the device's account is used before: a young context's
    // first rows are heard up to a latency late.
    //
    // Firefox measures it on the page's thread while holding its audio
    // graph's lock, and waits there on the sound server's stream; a render of
    // that stream in flight waits on the graph in turn, and the page and its
    // sound then stop for good (on two busy cores, about one show start in
    // four). Its device's account asks the same. So the page asks it
    // neither, and goes by the latency it states without the device's.
    const asksDevice = !navigator.userAgent.includes("Firefox/");
    let settled = false;
    const latency = () => (context.baseLatency || 0) + (settled && asksDevice ? context.outputLatency || 0 : 0);
    // The context instant at the listener's ear now: the device's own
    // account where the browser gives one that can be trusted, else the
    // latencies it states. A sound server may start its stream late, and a
    // busy one stalls it; the device then stops, and the ear is taken to be
    // no further than a device period past what it was last known to hear.
    //
    // By the stated latencies: a device hears the end of the sound it asked
    // for that long after asking, as Firefox's own account has it. The
    // context's clock alone is no such instant: it steps by the device's
    // period (Firefox: 9 to 20 ms), and a busy page reads it late. The
    // worklet dates a render by the wall clock, put on the page's by their
    // mean difference, read the same way; the median of the last few renders
    // passes over one the worklet was kept from, and the ear never goes back.
    const renders = [], offsets = [];
    let statedEar = 0;
    const onRendered = (render) => {
        offsets.push(Date.now() - performance.now());
        if (offsets.length > 16) offsets.shift();
        if (!render || (renders.length && renders.at(-1).date === render.date)) return;
        renders.push(render);
        if (renders.length > 8) renders.shift();
    };
    const stated = (now) => {
        const rendered = context.currentTime - latency();
        if (!renders.length) return rendered;
        const offset = offsets.reduce((sum, o) => sum + o, 0) / offsets.length;
        const leads = renders.map((r) => r.end - (r.date - offset) / 1000).sort((a, b) => a - b);
        statedEar = Math.max(statedEar, Math.min(now / 1000 + leads[leads.length >> 1] - latency(), rendered + 0.03));
        return statedEar;
    };
    // An account is trusted while it agrees with the page's clock and the
    // context's own: it dates a moment no more than a device period ahead
    // (Chromium's runs a few milliseconds ahead now and then on a busy
    // machine), its two clocks run at one rate,
    // and it holds the latency the browser states. Some browsers' page time
    // runs at twice the page's, which would leave the ear behind for good and
    // the player's queue full; others' account is the context's clock moved
    // back, by their output latency on both sides, which puts the ear where
    // the graph renders, reading after reading (a stalled account passes
    // there only for a moment). Once an account disagrees, the stated
    // latencies are the ear from then on.
    let firstStamp = null, atGraphSince = null;
    audio.stampsTrusted = asksDevice && !!context.getOutputTimestamp;
    const agrees = (stamp, now) => {
        if (stamp.performanceTime > now + 30 || stamp.contextTime > context.currentTime + 128 / rate) return false;
        const ear = stamp.contextTime + (now - stamp.performanceTime) / 1000;
        if (latency() > 128 / rate && Math.abs(ear - context.currentTime) < 0.0005) {
            if (atGraphSince === null) atGraphSince = now;
            if (now - atGraphSince >= 100) return false;
        } else {
            atGraphSince = null;
        }
        if (!firstStamp) firstStamp = stamp;
        const pageSpan = (stamp.performanceTime - firstStamp.performanceTime) / 1000;
        const contextSpan = stamp.contextTime - firstStamp.contextTime;
        return pageSpan < 1 || Math.abs(contextSpan / pageSpan - 1) < 0.05;
    };
    audio.heard = () => {
        const now = performance.now();
        if (!settled) return context.currentTime - latency();
        if (!audio.stampsTrusted) return stated(now);
        const stamp = context.getOutputTimestamp();
        // A device that has not started yet has heard nothing.
        if (!(stamp.contextTime > 0 && stamp.performanceTime > 0)) return 0;
        if (!agrees(stamp, now)) {
            audio.stampsTrusted = false;
            return stated(now);
        }
        return stamp.contextTime + Math.min(now - stamp.performanceTime, 30) / 1000;
    };
    // Frames handed over and not heard yet; before the first report the
    // first frame is still a graph's and a device's delay away.
    audio.queued = () => {
        if (!audio.stamp) return audio.handed + latency() * rate;
        return audio.handed - (audio.stamp.frame + (audio.heard() - audio.stamp.time) * rate);
    };
    // A render that fails has lost the player's state with it: the show
    // stops there and the page says why, rather than drawing on in silence.
    const guarded = (render) => {
        try {
            render();
        } catch (e) {
            audio.playing = false;
            clearInterval(audio.telling);
            // A render that aborted has told the page already.
            if (ABORT) throw e;
            abort(e);
        }
    };
    audio.feed = () => guarded(() => {
        if (!audio.playing || !audio.node) return;
        for (let queued = audio.queued(); queued + piece <= depth; queued += piece) {
            const samples = _tarnwick_audio_request(output, piece, queued) >> 1;
            if (!samples) return;
            const pieceData = new Float32Array(2 * piece);
            for (let i = 0; i < 2 * piece; ++i) pieceData[i] = HEAP16[samples + i] / 32768;
            audio.node.port.postMessage(pieceData, [pieceData.buffer]);
            audio.handed += piece;
        }
    });
    audio.ready = context.audioWorklet.addModule(url).then(() => {
        audio.node = new AudioWorkletNode(context, "tarnwick-player",
                                          {numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2]});
        audio.node.port.onmessage = (event) => {
            const report = event.data;
            if (!settled && report.time >= 0.1) {
                settled = true;
                latency();
            }
            if (report.sounding) audio.stamp = report;
            audio.underflows = report.underflows;
            onRendered(report.rendered);
            audio.feed();
        };
        if (audio.playing) audio.start();
    });
    // The queue is filled before the worklet sounds: a context running
    // already (one made in the viewer's gesture) would otherwise play the
    // first piece while the page still renders the second.
    audio.start = () => {
        audio.feed();
        audio.node.connect(context.destination);
        audio.telling = setInterval(() => guarded(() => {
            if (audio.playing) _tarnwick_audio_request(output, 0, audio.queued());
        }), tell_ms);
    };
    // A browser starts sound only after the viewer has touched the page; one
    // whose context the page could not make in the answer's handler waits
    // for the next touch.
    audio.resume = () => {
        if (context.state === "suspended") context.resume();
    };
    for (const kind of ["pointerdown", "keydown"]) document.addEventListener(kind, audio.resume);
    Module["audio"] = audio;
    return 1;
});

EM_JS(void, PlayWorklet, (), {
    const audio = Module["audio"];
    audio.playing = true;
    audio.resume();
    if (audio.node) audio.start();
});

EM_JS(int, WorkletUnderflows, (), { return Module["audio"].underflows; });

EM_JS(void, CloseWorklet, (), {
    const audio = Module["audio"];
    for (const kind of ["pointerdown", "keydown"]) document.removeEventListener(kind, audio.resume);
    audio.playing = false;
    clearInterval(audio.telling);
    if (audio.node) {
        audio.node.port.onmessage = null;
        audio.node.disconnect();
    }
    audio.context.close();
    delete Module["audio"];
});

namespace {

class WebAudioOutput : public AudioOutput {
public:
    WebAudioOutput(Fill fill, void* user) : fill_(fill), user_(user), samples_(2 * kPieceFrames) {}
    ~WebAudioOutput() override {
        if (open_) CloseWorklet();
    }

    bool Open() { return open_ = OpenWorklet(this, kPieceFrames, kQueueFrames, ModuleStream::kRate, kTellMs) != 0; }

    // Requests come between the page's tasks, never inside one of ours.
    void Lock() override { locked_ = true; }
    void Unlock() override { locked_ = false; }
    void Play() override {
        playing_ = true;
        PlayWorklet();
    }
    int Underflows() const override { return WorkletUnderflows(); }

    int16_t* Request(int frames, int64_t queued) {
        if (!playing_ || locked_ || frames > kPieceFrames) return nullptr;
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
// A request from the page's side of the worklet: `frames` frames are wanted
// (none when the page only tells what is heard), and `queued` frames handed
// over before are not heard yet; null hands none.
EMSCRIPTEN_KEEPALIVE int16_t* tarnwick_audio_request(void* output, int frames, double queued) {
    return static_cast<WebAudioOutput*>(output)->Request(frames, std::llround(queued));
}
// The audible order and row as order * 256 + row, for the page's tools.
EMSCRIPTEN_KEEPALIVE int tarnwick_music_position() { return MusicOrder() * 256 + MusicRow(); }
// The stream's rate, for a page that makes the player's context in a gesture.
EMSCRIPTEN_KEEPALIVE int tarnwick_audio_rate() { return ModuleStream::kRate; }
}

std::unique_ptr<AudioOutput> OpenServerOutput(AudioOutput::Fill fill, void* user) {
    auto output = std::make_unique<WebAudioOutput>(fill, user);
    if (!output->Open()) return nullptr;
    return output;
}
