/*
 * Synthesises thirteen instruments as 16-bit samples, each with the tuning that puts it at the
 * right pitch in an XM module. Drums and the bell are computed frame by frame, then pass through
 * OneShot, which removes DC and fades the end. Bass, pad, lead and pluck are lists of partials
 * summed by AdditiveLoop into one loop that joins exactly; the riser is looped noise. Noise
 * sources and filters are local to each sound and start from fixed seeds, so the sounds do not
 * depend on the order they are made in. MakeInstruments adds volume, panning and envelopes.
 */
#include "instruments.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kPi = 3.14159265358979323846;
// The rate at which an XM sample plays at C-4 with no relative note or finetune.
constexpr double kXmBaseRate = 8363.0;

// A xorshift generator: the same seed gives the same sequence. The seed must not be zero, since
// shifts and xors of zero stay zero and the output would be stuck at -1.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    // Uniform in [-1, 1).
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_;
};

// Lowpass moves y_ towards the input by the share 1 - a_; Highpass returns what that smoothing
// leaves out. Both advance the same y_, so an object serves one signal in one mode, called once
// per frame in order.
class OnePole {
public:
    OnePole(double cutoff, double rate) : a_(std::exp(-2.0 * kPi * cutoff / rate)) {}
    double Lowpass(double x) { return y_ = (1.0 - a_) * x + a_ * y_; }
    double Highpass(double x) { return x - Lowpass(x); }

private:
    double a_;
    double y_ = 0.0;
};

// Relative note and finetune that make a sample whose fundamental is `f0` at
// `rate` sound at concert pitch (A-4 = 440 Hz); unpitched sounds pass the
// frequency that should sound at C-4.
void Tune(XmSample& s, double f0, double rate, double f_at_c4) {
    // At 32000 Hz with f0 and f_at_c4 both 1, this is 12 * log2(32000 / 8363) = 23.23 semitones:
    // relative note 23, and 0.23 * 128 gives finetune 30. Rounding to the nearest semitone keeps
    // finetune within -64 to 64.
    double semis = 12.0 * std::log2(f_at_c4 * rate / (kXmBaseRate * f0));
    int rel = static_cast<int>(std::lround(semis));
    s.relative_note = rel;
    s.finetune = static_cast<int>(std::lround((semis - rel) * 128.0));
}

// Nine semitones below 440 Hz in equal temperament.
constexpr double kC4 = 261.6255653005986;

void TunePitched(XmSample& s, double f0, double rate) { Tune(s, f0, rate, kC4); }
// With both frequencies 1, only the rates count: the sample plays at its own rate at C-4.
void TuneNative(XmSample& s, double rate) { Tune(s, 1.0, rate, 1.0); }

// Scales to `peak` of full scale and rounds to 16 bits.
std::vector<int16_t> ToPcm(const std::vector<double>& x, double peak) {
    double m = 0.0;
    for (double v : x) m = std::max(m, std::fabs(v));
    // Silence would divide by zero, so it gets a factor of 0. With `peak` at most 1 the loudest
    // sample stays within 16 bits: 0.95 gives 31129.
    double k = m > 0.0 ? peak * 32767.0 / m : 0.0;
    std::vector<int16_t> out(x.size());
    for (size_t i = 0; i < x.size(); ++i) out[i] = static_cast<int16_t>(std::lround(x[i] * k));
    return out;
}

// One-shots: remove any DC the shaping left, and end on silence.
std::vector<int16_t> OneShot(std::vector<double> x, double rate) {
    OnePole dc(20.0, rate);
    for (double& v : x) v = dc.Highpass(v);
    // The last 10 ms, 320 frames at 32000 Hz, or the whole sound if shorter. The loop runs
    // backwards from the end, where i = 0 makes the last frame exactly zero. Scaling comes
    // afterwards, so the peak is measured on the finished shape.
    size_t fade = std::min(x.size(), static_cast<size_t>(rate * 0.01));
    for (size_t i = 0; i < fade; ++i) x[x.size() - 1 - i] *= static_cast<double>(i) / fade;
    return ToPcm(x, 0.95);
}

struct Partial {
    int cycles;  // whole cycles per loop, so the loop joins without a seam
    double amplitude;
    double phase;
};

// Sums partials over one loop of `length` frames through a sine table.
std::vector<double> AdditiveLoop(int length, const std::vector<Partial>& partials) {
    std::vector<double> table(length);
    for (int i = 0; i < length; ++i) table[i] = std::sin(2.0 * kPi * i / length);
    std::vector<double> x(length, 0.0);
    for (const Partial& p : partials) {
        // A phase just under a full turn can round up to `length`; the remainder brings it back to
        // 0.
        int offset = static_cast<int>(std::lround(p.phase / (2.0 * kPi) * length)) % length;
        int64_t index = offset;
        for (int i = 0; i < length; ++i) {
            x[i] += p.amplitude * table[index];
            index += p.cycles;
            if (index >= length) index %= length;
        }
    }
    return x;
}

// A band-limited saw (or, with `odd_only`, square) on `cycles` per loop,
// its harmonics rolled off above `brightness` Hz and cut at `ceiling` Hz.
void AddOscillator(std::vector<Partial>& partials, int cycles, double f0, double brightness, double ceiling,
                   bool odd_only, double gain, Noise* random_phase) {
    for (int k = 1; k * f0 < ceiling; ++k) {
        if (odd_only && k % 2 == 0) continue;
        double a = gain / k * std::exp(-k * f0 / brightness);
        double phase = random_phase ? (random_phase->Next() + 1.0) * kPi : 0.0;
        partials.push_back({cycles * k, a, phase});
    }
}

// Soft-clips `x` at `drive` times its peak: more of the sound near full scale,
// so it reads louder at the same peak. Point by point, so a loop stays seamless.
std::vector<double> Saturated(std::vector<double> x, double drive) {
    double m = 0.0;
    for (double v : x) m = std::max(m, std::fabs(v));
    // A silent input has no peak to divide by and is returned as it is. At drive 2 a sample at
    // half the peak becomes tanh(1) = 0.76 against tanh(2) = 0.96, so it rises to 0.79 of the peak
    // once ToPcm rescales.
    if (m > 0.0)
        for (double& v : x) v = std::tanh(drive * v / m);
    return x;
}

// The whole buffer is the loop. It goes straight to ToPcm, not through OneShot, whose end fade
// would put a dip into each pass.
XmSample LoopedSample(const char* name, const std::vector<double>& loop, double f0, double rate) {
    XmSample s;
    s.name = name;
    s.data = ToPcm(loop, 0.95);
    s.loop = true;
    s.loop_start = 0;
    s.loop_length = static_cast<uint32_t>(s.data.size());
    TunePitched(s, f0, rate);
    return s;
}

XmSample DrumSample(const char* name, std::vector<double> x, double rate) {
    XmSample s;
    s.name = name;
    s.data = OneShot(std::move(x), rate);
    TuneNative(s, rate);
    return s;
}

double Exp(double t, double tau) { return std::exp(-t / tau); }

XmSample Kick() {
    const double rate = 32000.0;
    std::vector<double> x(static_cast<size_t>(rate * 0.45));
    Noise noise(11);
    OnePole click_filter(3000.0, rate);
    double phase = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        double t = i / rate;
        // The pitch falls from 166 Hz towards 46 Hz. Because it changes, the phase is summed frame
        // by frame; sin(2 * pi * f * t) with a moving f would give the wrong pitch.
        double f = 46.0 + 120.0 * Exp(t, 0.028);
        phase += 2.0 * kPi * f / rate;
        double body = std::sin(phase) * Exp(t, 0.22);
        double click = click_filter.Lowpass(noise.Next()) * Exp(t, 0.003) * 0.6;
        x[i] = std::tanh(1.6 * (body + click));
    }
    return DrumSample("kick", std::move(x), rate);
}

XmSample Snare() {
    const double rate = 32000.0;
    std::vector<double> x(static_cast<size_t>(rate * 0.35));
    Noise noise(23);
    OnePole hp(1200.0, rate), lp(9000.0, rate);
    for (size_t i = 0; i < x.size(); ++i) {
        double t = i / rate;
        double body = std::sin(2.0 * kPi * 185.0 * t) * Exp(t, 0.05) + 0.5 * std::sin(2.0 * kPi * 330.0 * t) * Exp(t, 0.03);
        // High-pass then low-pass leaves noise between roughly 1200 and 9000 Hz. It decays more
        // slowly than the two tones, so the tail is mostly hiss.
        double hiss = lp.Lowpass(hp.Highpass(noise.Next())) * Exp(t, 0.11) * 1.4;
        x[i] = std::tanh(body * 0.8 + hiss);
    }
    return DrumSample("snare", Saturated(std::move(x), 2.0), rate);
}

XmSample Clap() {
    const double rate = 32000.0;
    std::vector<double> x(static_cast<size_t>(rate * 0.4));
    Noise noise(37);
    OnePole hp(900.0, rate), lp(3200.0, rate);
    for (size_t i = 0; i < x.size(); ++i) {
        double t = i / rate;
        double env = 0.0;
        // Three 4 ms bursts, 11 ms apart, then a longer tail from 30 ms. Taking the maximum
        // restarts the level at 1 for each burst, where a sum would let later ones pile up on the
        // earlier.
        for (double start : {0.0, 0.011, 0.022})
            if (t >= start) env = std::max(env, Exp(t - start, 0.004));
        if (t >= 0.03) env = std::max(env, 0.8 * Exp(t - 0.03, 0.1));
        x[i] = lp.Lowpass(hp.Highpass(noise.Next())) * env;
    }
    return DrumSample("clap", Saturated(std::move(x), 2.0), rate);
}

// Six detuned square waves through a high-pass: a metallic cymbal body.
std::vector<double> Metal(size_t frames, double rate, double decay, double highpass, uint32_t seed) {
    static const double freqs[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    std::vector<double> x(frames);
    Noise noise(seed);
    OnePole hp1(highpass, rate), hp2(highpass, rate);
    for (size_t i = 0; i < frames; ++i) {
        double t = i / rate;
        double metal = 0.0;
        for (double f : freqs) metal += std::sin(2.0 * kPi * f * 1.7 * t) > 0.0 ? 1.0 : -1.0;
        // The six squares add up to between -6 and 6, so the division brings them to -1 to 1
        // before the noise is mixed in.
        double v = metal / 6.0 * 0.6 + noise.Next() * 0.7;
        // Two high-passes in series cut the lows more steeply than one. The 0.5 ms ramp starts the
        // sound at zero.
        x[i] = hp2.Highpass(hp1.Highpass(v)) * Exp(t, decay) * std::min(1.0, t / 0.0005);
    }
    return x;
}

XmSample ClosedHat() {
    const double rate = 44100.0;
    return DrumSample("closed hat", Metal(static_cast<size_t>(rate * 0.12), rate, 0.035, 6500.0, 41), rate);
}

XmSample OpenHat() {
    const double rate = 32000.0;
    return DrumSample("open hat", Metal(static_cast<size_t>(rate * 0.5), rate, 0.22, 6000.0, 43), rate);
}

XmSample Crash() {
    const double rate = 24000.0;
    std::vector<double> x = Metal(static_cast<size_t>(rate * 1.7), rate, 0.55, 3500.0, 47);
    Noise noise(53);
    OnePole hp(5000.0, rate);
    for (size_t i = 0; i < x.size(); ++i) {
        double t = i / rate;
        // A second, brighter noise layer that dies away in about a seventh of the body's time,
        // which strengthens the attack.
        x[i] += hp.Highpass(noise.Next()) * Exp(t, 0.08) * 0.6;
    }
    return DrumSample("crash", Saturated(std::move(x), 1.25), rate);
}

XmSample Tom() {
    const double rate = 32000.0;
    std::vector<double> x(static_cast<size_t>(rate * 0.45));
    Noise noise(59);
    OnePole lp(1500.0, rate);
    double phase = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        double t = i / rate;
        // Falls from 160 Hz to 100 Hz, with the phase summed as in the kick.
        double f = 100.0 * (1.0 + 0.6 * Exp(t, 0.04));
        phase += 2.0 * kPi * f / rate;
        x[i] = std::tanh(1.3 * (std::sin(phase) * Exp(t, 0.25) + lp.Lowpass(noise.Next()) * Exp(t, 0.01) * 0.5));
    }
    return DrumSample("tom", std::move(x), rate);
}

XmSample Bass() {
    const double rate = 44100.0;
    const int length = 4096, cycles = 5;
    const double f0 = cycles * rate / length;
    std::vector<Partial> partials;
    // No random phases: the saw's fundamental and the extra sine below both start at phase 0, so
    // their amplitudes, 0.93 and 0.8, add fully.
    AddOscillator(partials, cycles, f0, 700.0, 3000.0, false, 1.0, nullptr);
    partials.push_back({cycles, 0.8, 0.0});  // sub weight under the saw
    return LoopedSample("bass", AdditiveLoop(length, partials), f0, rate);
}

XmSample Pad() {
    const double rate = 44100.0;
    // One cycle per loop is 44100 / 32768 = 1.35 Hz, so the saws lie near 130.5, 131.9 and 133.2
    // Hz and their beating repeats once per loop, every 0.74 s. The tuning uses the middle one.
    const int length = 32768;
    // Three saws a loop's cycle apart: a slow chorus that still loops exactly.
    Noise phases(61);
    std::vector<Partial> partials;
    for (int cycles : {97, 98, 99})
        AddOscillator(partials, cycles, cycles * rate / length, 1800.0, 6000.0, false, 1.0, &phases);
    return LoopedSample("pad", AdditiveLoop(length, partials), 98 * rate / length, rate);
}

XmSample Lead() {
    const double rate = 44100.0;
    const int length = 16384;
    Noise phases(67);
    std::vector<Partial> partials;
    // A saw and a quieter square one cycle per loop apart, beating at about 2.7 Hz. The sample is
    // tuned to 163.5 cycles, halfway between them, so neither sounds as the true pitch alone.
    AddOscillator(partials, 163, 163 * rate / length, 3500.0, 9000.0, false, 1.0, &phases);
    AddOscillator(partials, 164, 164 * rate / length, 3000.0, 9000.0, true, 0.8, &phases);
    return LoopedSample("lead", AdditiveLoop(length, partials), 163.5 * rate / length, rate);
}

XmSample Pluck() {
    const double rate = 44100.0;
    const int length = 8192, cycles = 82;
    const double f0 = cycles * rate / length;
    // The factor sin(pi * k / 4) is zero, up to rounding, for each fourth harmonic, which is what
    // gives a quarter-duty pulse its hollow tone. At 441 Hz the 8000 Hz limit leaves 18 harmonics.
    std::vector<Partial> partials;
    // A quarter-duty pulse: hollow and bright, cut through the pads.
    for (int k = 1; k * f0 < 8000.0; ++k)
        partials.push_back({cycles * k, std::sin(kPi * k * 0.25) / k * std::exp(-k * f0 / 3000.0), 0.0});
    partials.push_back({cycles, 0.5, 0.0});
    return LoopedSample("pluck", AdditiveLoop(length, partials), f0, rate);
}

XmSample Bell() {
    const double rate = 22050.0, f0 = 440.0;
    // The upper ratios are not whole numbers, so these partials never fit a common loop; the bell
    // is a one-shot. Higher partials also fade sooner, leaving the fundamental to ring.
    static const double ratios[] = {1.0, 2.0, 3.0, 4.16, 5.43, 6.79};
    static const double amps[] = {1.0, 0.45, 0.3, 0.22, 0.12, 0.08};
    static const double decays[] = {1.1, 0.7, 0.45, 0.3, 0.2, 0.15};
    std::vector<double> x(static_cast<size_t>(rate * 1.4));
    for (size_t i = 0; i < x.size(); ++i) {
        double t = i / rate;
        double v = 0.0;
        for (int p = 0; p < 6; ++p) v += amps[p] * std::sin(2.0 * kPi * f0 * ratios[p] * t) * Exp(t, decays[p]);
        x[i] = v * std::min(1.0, t / 0.002);
    }
    // Filled in directly because DrumSample would tune it by rate alone, while the bell has a
    // pitch: 440 Hz must sound as A-4.
    XmSample s;
    s.name = "bell";
    s.data = OneShot(std::move(x), rate);
    TunePitched(s, f0, rate);
    return s;
}

XmSample Riser() {
    const double rate = 22050.0;
    // Half a second of steady noise, looped. It skips OneShot because the fade would silence the
    // end of each pass.
    std::vector<double> x(11025);
    Noise noise(71);
    OnePole hp(400.0, rate), lp(5000.0, rate);
    for (double& v : x) v = lp.Lowpass(hp.Highpass(noise.Next()));
    XmSample s;
    s.name = "riser";
    s.data = ToPcm(x, 0.95);
    s.loop = true;
    s.loop_length = static_cast<uint32_t>(s.data.size());
    TuneNative(s, rate);
    return s;
}

// Volume and panning belong to the sample, envelope and fadeout to the instrument. The drums leave
// the last two at their defaults.
XmInstrument Make(const char* name, XmSample sample, int volume, int panning, XmEnvelope envelope = {},
                  int fadeout = 0) {
    XmInstrument in;
    in.name = name;
    in.sample = std::move(sample);
    in.sample.volume = volume;
    in.sample.panning = panning;
    in.volume_envelope = std::move(envelope);
    in.fadeout = fadeout;
    return in;
}

}  // namespace

// The position in the list is the instrument number less one, so these calls must keep the order
// of the Instrument enum; a swap would make patterns play the wrong sound.
std::vector<XmInstrument> MakeInstruments() {
    std::vector<XmInstrument> all;
    all.push_back(Make("kick", Kick(), 64, 128));
    all.push_back(Make("snare", Snare(), 46, 124));
    all.push_back(Make("clap", Clap(), 40, 112));
    all.push_back(Make("closed hat", ClosedHat(), 22, 156));
    all.push_back(Make("open hat", OpenHat(), 20, 156));
    all.push_back(Make("crash", Crash(), 34, 140));
    all.push_back(Make("tom", Tom(), 48, 128));
    // Envelope points are pairs of tick and level, up to 64. The number after them is the index of
    // the last point, where the level holds until key-off; the pluck has -1 and runs down to 0 by
    // itself. A larger fadeout dies away faster, so the bass stops soonest and the pad lingers
    // longest.
    all.push_back(Make("bass", Bass(), 44, 128, {{{0, 0}, {1, 64}, {6, 50}, {20, 44}}, 3}, 0xc00));
    all.push_back(Make("pad", Pad(), 20, 128, {{{0, 24}, {12, 64}, {60, 52}}, 2}, 0x200));
    XmInstrument lead = Make("lead", Lead(), 30, 128, {{{0, 0}, {2, 64}, {14, 48}}, 2}, 0x600);
    lead.vibrato_type = 0;
    lead.vibrato_sweep = 48;
    lead.vibrato_depth = 4;
    lead.vibrato_rate = 10;
    all.push_back(std::move(lead));
    all.push_back(Make("pluck", Pluck(), 26, 128, {{{0, 64}, {6, 34}, {20, 12}, {50, 0}}, -1}, 0x800));
    // The level stays flat, but the envelope matters: in XM a key-off on an instrument without a
    // volume envelope cuts the note at once, while with one it fades out.
    all.push_back(Make("bell", Bell(), 34, 128, {{{0, 64}, {1, 64}}, 1}, 0x300));
    all.push_back(Make("riser", Riser(), 30, 128, {{{0, 64}, {1, 64}}, 1}, 0x800));
    return all;
}
