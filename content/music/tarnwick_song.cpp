#include "tarnwick_song.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "instruments.h"
#include "pattern_builder.h"

namespace {

enum Channel {
    kChKick,
    kChSnare,
    kChClap,
    kChHat,
    kChCrash,
    kChTom,
    kChBass,
    kChPad,  // three voices: kChPad .. kChPad + 2
    kChLead = kChPad + 3,
    kChEcho,
    kChArp,
    kChBell,
    kChRiser,
    kChStab,
    kParts
};

// The parts are written at levels up to 64, a channel's full volume, which
// plays a sample at about a fifth of full scale: too quiet for a finished
// mix. Each part is mixed louder by its gain; those whose loudest notes would
// pass 64 sound on a second channel too, in step, each copy at half the gain.
struct PartMix {
    double gain;
    bool doubled;
};

// By channel. Twice as loud throughout keeps every balance, and so every
// accent against the rows around it; the clap, on the off-beats and the
// hits, and the lead rise a little more.
constexpr PartMix kMix[kParts] = {
    {2.0, true},   // kick
    {2.0, true},   // snare
    {2.8, true},   // clap
    {2.0, true},   // hat
    {2.0, true},   // crash
    {2.0, true},   // tom
    {2.0, true},   // bass
    {2.0, true},   // pad, three voices
    {2.0, true},
    {2.0, true},
    {2.4, true},   // lead
    {2.0, false},  // echo
    {2.0, false},  // arp
    {2.0, true},   // bell
    {2.0, true},   // riser
    {2.0, true},   // stab
};

constexpr int CountDoubled() {
    int n = 0;
    for (const PartMix& part : kMix) n += part.doubled ? 1 : 0;
    return n;
}
constexpr int kChannels = kParts + CountDoubled();

constexpr int kVolumeSet = 0x10;  // volume column: 0x10 + 0..64 sets the volume

// The parts' cells at their mixed levels, each doubled part's copy on the
// next channel past the parts.
void Mix(XmPattern& pattern) {
    for (int row = 0; row < pattern.rows; ++row) {
        XmCell* cells = &pattern.cells[static_cast<size_t>(row) * kChannels];
        int twin = kParts;
        for (int channel = 0; channel < kParts; ++channel) {
            const PartMix& mix = kMix[channel];
            XmCell& cell = cells[channel];
            if (cell.volume >= kVolumeSet && cell.volume <= kVolumeSet + 64) {
                const long mixed = std::lround((cell.volume - kVolumeSet) * mix.gain / (mix.doubled ? 2 : 1));
                cell.volume = kVolumeSet + static_cast<int>(std::min(64L, mixed));
            }
            if (mix.doubled) cells[twin++] = cell;
        }
    }
}

constexpr int kBar = 32;
constexpr int kBeat = 8;
constexpr int kPatternRows = 128;

struct Chord {
    int bass;
    std::array<int, 3> tones;  // the pad's voicing, low to high
};

Chord MakeChord(const char* bass, const char* a, const char* b, const char* c) {
    return {NoteNumber(bass), {NoteNumber(a), NoteNumber(b), NoteNumber(c)}};
}

using Progression = std::vector<Chord>;  // one chord a bar

struct Harmony {
    Chord am = MakeChord("A1", "A3", "C4", "E4");
    Chord f = MakeChord("F1", "A3", "C4", "F4");
    Chord c = MakeChord("C2", "G3", "C4", "E4");
    Chord g = MakeChord("G1", "G3", "B3", "D4");
    Chord e = MakeChord("E1", "G#3", "B3", "E4");
    Chord dm = MakeChord("D2", "A3", "D4", "F4");
    Chord em = MakeChord("E1", "G3", "B3", "E4");
    Chord fmaj7 = MakeChord("F1", "A3", "C4", "E4");

    // Main: i-VI-III-VII, answered by i-VI-VII-V back to the tonic.
    Progression main_a{am, f, c, g};
    Progression main_b{am, f, g, e};
    // Second theme: the major side of the key.
    Progression second_a{fmaj7, g, em, am};
    Progression second_b{dm, g, c, e};
    Progression second_turn{fmaj7, g, em, e};
    Progression breakdown{dm, am, f, e};
    Progression breakdown_turn{dm, am, f, g};
    Progression ending{am, f, e, am};
};

const Harmony& Chords() {
    static const Harmony harmony;
    return harmony;
}

// The main theme in two halves, over main_a and main_b; a 3-3-2 lilt.
const char* const kThemeA =
    "E5:3 A4:3 C5:2 E5:4 D5:2 C5:2 "
    "C5:6 A4:2 F5:4 E5:2 C5:2 "
    "E5:3 C5:3 G4:2 C5:4 E5:2 G5:2 "
    "D5:6 B4:2 G4:4 B4:2 D5:2";
const char* const kThemeB =
    "E5:3 A4:3 C5:2 E5:4 A5:4 "
    "G5:3 F5:3 E5:2 C5:4 A4:4 "
    "B4:3 D5:3 G5:2 F5:4 D5:4 "
    "E5:8 G#4:4 B4:4";
// The second theme, on the bell, over second_a and second_b.
const char* const kSecondA =
    "A4:4 C5:4 E5:8 "
    "D5:4 B4:4 G4:8 "
    "G4:4 B4:4 E5:4 D5:4 "
    "C5:12 -:4";
// The last of the second theme ends on the dominant, ready for the drop.
const char* const kSecondTurn =
    "A4:4 C5:4 E5:8 "
    "D5:4 B4:4 G4:8 "
    "G4:4 B4:4 E5:4 D5:4 "
    "B4:8 G#4:4 -:4";
const char* const kSecondB =
    "F5:4 E5:4 D5:4 A4:4 "
    "B4:4 D5:4 G5:8 "
    "E5:4 D5:4 C5:4 G4:4 "
    "G#4:8 B4:8";

class Piece {
public:
    explicit Piece(int rows) : p_(rows, kChannels) {}
    XmPattern Take() {
        XmPattern pattern = p_.Take();
        Mix(pattern);
        return pattern;
    }
    PatternBuilder& p() { return p_; }

    // One chord a bar from `row`.
    void Pads(const Progression& prog, int volume, int row = 0) {
        static const int pans[] = {0x60, 0x80, 0xa0};
        for (size_t bar = 0; bar < prog.size(); ++bar)
            for (int v = 0; v < 3; ++v)
                p_.Note(row + static_cast<int>(bar) * kBar, kChPad + v, prog[bar].tones[v], kPad, volume, kSetPanning,
                        pans[v]);
    }

    void BassWhole(const Progression& prog, int volume) {
        for (size_t bar = 0; bar < prog.size(); ++bar)
            p_.Note(static_cast<int>(bar) * kBar, kChBass, prog[bar].bass + 12, kBass, volume);
    }

    // Eighths on the root with an octave leap on beats 2 and 4; short notes.
    void BassPump(const Progression& prog, int volume) {
        for (size_t bar = 0; bar < prog.size(); ++bar)
            for (int eighth = 0; eighth < 8; ++eighth) {
                int row = static_cast<int>(bar) * kBar + eighth * 4;
                int note = prog[bar].bass + (eighth == 2 || eighth == 6 ? 24 : 12);
                p_.Note(row, kChBass, note, kBass, eighth % 2 ? volume - 10 : volume);
                p_.KeyOff(row + 3, kChBass);
            }
    }

    // A root on the beat and the octave between the kicks.
    void BassOffbeat(const Progression& prog, int volume) {
        for (size_t bar = 0; bar < prog.size(); ++bar)
            for (int beat = 0; beat < 4; ++beat) {
                int row = static_cast<int>(bar) * kBar + beat * kBeat;
                p_.Note(row, kChBass, prog[bar].bass + 12, kBass, volume - 8);
                p_.KeyOff(row + 2, kChBass);
                p_.Note(row + 4, kChBass, prog[bar].bass + 24, kBass, volume);
                p_.KeyOff(row + 7, kChBass);
            }
    }

    void Kicks(int from, int to, int volume) {
        for (int row = from; row < to; row += kBeat) p_.Note(row, kChKick, kDrumNote, kKick, volume);
    }

    // Half time: the kick on 1 and the "and" of 3, the snare on 3.
    void LightDrums(int from, int to, int volume) {
        for (int bar = from; bar < to; bar += kBar) {
            p_.Note(bar, kChKick, kDrumNote, kKick, volume);
            p_.Note(bar + 20, kChKick, kDrumNote, kKick, volume - 12);
            p_.Note(bar + 16, kChSnare, kDrumNote, kSnare, volume - 8);
        }
    }

    // Beats 2 and 4.
    void Backbeat(int from, int to, int channel, int instrument, int volume) {
        for (int row = from + kBeat; row < to; row += 2 * kBeat) p_.Note(row, channel, kDrumNote, instrument, volume);
    }

    // Hats every `step` rows, louder on the off-beat eighths; with `open`
    // those eighths ring open.
    void Hats(int from, int to, int step, int volume, bool open) {
        for (int row = from; row < to; row += step) {
            bool offbeat = row % kBeat == 4;
            if (offbeat && open)
                p_.Note(row, kChHat, kDrumNote, kOpenHat, volume);
            else if (step == 4 || row % kBeat != 0 || !open)
                p_.Note(row, kChHat, kDrumNote, kClosedHat, offbeat ? volume : volume * 2 / 3);
        }
    }

    void Crash(int row, int volume) { p_.Note(row, kChCrash, kDrumNote, kCrash, volume); }

    // Sixteenths up and down the chord over two octaves, panned side to side.
    void Arp(const Progression& prog, int volume, int from_bar = 0) {
        static const int shape[] = {0, 1, 2, 3, 4, 3, 2, 1};
        for (size_t bar = from_bar; bar < prog.size(); ++bar)
            for (int step = 0; step < 16; ++step) {
                int k = shape[step % 8];
                int note = prog[bar].tones[k % 3] + 12 * (k / 3) + 12;
                p_.Note(static_cast<int>(bar) * kBar + step * 2, kChArp, note, kPluck, step % 4 ? volume - 6 : volume,
                        kSetPanning, step % 2 ? 0xb0 : 0x50);
            }
    }

    // The lead with its echo a dotted eighth behind, quieter and to one side.
    void Melody(const char* text, int instrument, int volume, int transpose = 0) {
        std::vector<MelodyNote> melody = ParseMelody(text);
        p_.Play(melody, 0, kChLead, instrument, volume, transpose);
        p_.Play(melody, 6, kChEcho, instrument, volume * 2 / 5, transpose, 0xd0);
    }

    // The whole band on one row: the clear accents the pictures land on.
    void Hit(int row, const Chord& chord, int volume = 64) {
        p_.Note(row, kChKick, kDrumNote, kKick, volume);
        p_.Note(row, kChSnare, kDrumNote, kSnare, volume);
        p_.Note(row, kChClap, kDrumNote, kClap, volume);
        Crash(row, volume);
        p_.Note(row, kChBass, chord.bass + 12, kBass, volume);
        p_.Note(row, kChStab, chord.tones[0] + 12, kPluck, volume);
    }

    // Toms falling an octave in sixteenths over [from, to), getting louder.
    void TomFill(int from, int to) {
        int count = (to - from) / 2;
        for (int i = 0; i < count; ++i)
            p_.Note(from + 2 * i, kChTom, kDrumNote + 12 - 12 * i / count, kTom, 36 + 24 * i / count);
    }

    void SnareRoll(int from, int to, int step, int volume_from, int volume_to) {
        for (int row = from; row < to; row += step)
            p_.Note(row, kChSnare, kDrumNote, kSnare, volume_from + (volume_to - volume_from) * (row - from) / (to - from));
    }

    // Noise sliding up in pitch and volume; released on its last row.
    void Riser(int from, int to, const char* start, int slide) {
        p_.Note(from, kChRiser, NoteNumber(start), kRiser, 4, kPortaUp, slide);
        for (int row = from + 1; row < to; ++row) {
            p_.Volume(row, kChRiser, 4 + 40 * (row - from) / (to - from));
            p_.Effect(row, kChRiser, kPortaUp, slide);
        }
        p_.KeyOff(to - 1, kChRiser);
    }

    // Lets sustained notes left by the previous order die away.
    void Release(int row, std::initializer_list<int> channels) {
        for (int ch : channels) p_.KeyOff(row, ch);
    }

    // Silences the channels at once, for stops.
    void Cut(int row, std::initializer_list<int> channels) {
        for (int ch : channels) p_.Effect(row, ch, kExtended, kNoteCut);
    }

    // Removes whatever the given channels play in [from, to).
    void Clear(int from, int to, std::initializer_list<int> channels) {
        for (int row = from; row < to; ++row)
            for (int ch : channels) p_.Erase(row, ch);
    }

private:
    PatternBuilder p_;
};

const Progression& MainHalf(int k) { return k % 2 ? Chords().main_b : Chords().main_a; }
const char* ThemeHalf(int k) { return k % 2 ? kThemeB : kThemeA; }

// 34-43: pads first, then hats, kick, pumping bass, arps; a roll into 44.
XmPattern Intro(int k) {
    Piece s(kPatternRows);
    const Progression& prog = k == 9 ? Chords().main_b : Chords().main_a;
    s.Pads(prog, 34 + 2 * k);
    if (k == 0) {
        s.Crash(0, 60);
        s.p().Note(0, kChKick, kDrumNote, kKick, 64);
    }
    if (k < 4)
        s.BassWhole(prog, 40);
    else
        s.BassPump(prog, 44);
    if (k >= 1) s.Hats(k < 4 ? 4 : 0, kPatternRows, k < 4 ? 8 : 2, 20 + 2 * k, k >= 8);
    if (k >= 2) s.Kicks(0, k == 9 ? 96 : kPatternRows, 48 + 2 * k);
    if (k >= 6) s.Arp(prog, 30);
    if (k == 9) {
        s.SnareRoll(96, 112, 4, 24, 40);
        s.SnareRoll(112, 128, 2, 40, 56);
        s.Riser(64, 128, "C3", 4);
    }
    return s.Take();
}

void FullDrums(Piece& s, int from, int to, bool open) {
    s.Kicks(from, to, 64);
    s.Backbeat(from, to, kChSnare, kSnare, 60);
    s.Backbeat(from, to, kChClap, kClap, 44);
    s.Hats(from, to, 2, 34, open);
}

// 44-46: the full groove, snare and clap on 2 and 4.
XmPattern Groove(int k) {
    Piece s(kPatternRows);
    const Progression& prog = MainHalf(k);
    s.Pads(prog, 40);
    s.BassPump(prog, 48);
    s.Arp(prog, 32);
    FullDrums(s, 0, kPatternRows, false);
    if (k == 0) s.Crash(0, 56);
    return s.Take();
}

// 47: the groove stops dead on row 70; the dominant returns under a riser
// and a roll into 48.
XmPattern Break() {
    Piece s(kPatternRows);
    const Progression& prog = Chords().main_b;
    s.Pads({prog[0], prog[1], prog[2]}, 40);
    s.BassPump(prog, 48);
    s.Arp(prog, 32);
    FullDrums(s, 0, 70, false);
    s.Clear(70, kPatternRows, {kChBass, kChArp, kChHat});
    s.Hit(70, prog[2]);
    s.Cut(72, {kChPad, kChPad + 1, kChPad + 2, kChBass, kChStab});
    s.Pads({prog[3]}, 30, 96);
    s.Riser(72, kPatternRows, "C3", 4);
    s.SnareRoll(96, 112, 4, 20, 36);
    s.SnareRoll(112, 128, 2, 36, 56);
    return s.Take();
}

// Last bar of a phrase: toms from row 96, the band's hit on `hit_row`.
void FillTo(Piece& s, int hit_row, const Chord& chord) {
    s.Clear(96, hit_row + 2, {kChKick, kChSnare, kChClap, kChHat});
    s.TomFill(96, hit_row);
    s.Hit(hit_row, chord);
}

// 48-55: the main theme over the full band; fills into 50 and 52; three hits
// and a stop at the end.
XmPattern Main(int k) {
    Piece s(kPatternRows);
    const Progression& prog = MainHalf(k);
    s.Pads(prog, 36);
    s.BassPump(prog, 48);
    s.Arp(prog, 22);
    s.Melody(ThemeHalf(k), kLead, 48);
    FullDrums(s, 0, kPatternRows, false);
    if (k == 0) s.Crash(0, 60);
    if (k == 1 || k == 3) FillTo(s, 110, prog[3]);
    if (k == 7) {
        const std::initializer_list<int> band = {kChKick, kChSnare, kChClap, kChHat, kChBass, kChArp, kChLead, kChEcho};
        s.Clear(88, kPatternRows, band);
        s.Cut(88, {kChLead, kChEcho, kChArp});
        for (int row : {90, 105, 115}) s.Hit(row, prog[3]);
        s.Riser(90, 122, "G3", 6);
        s.Hit(122, prog[3]);
        s.Cut(123, {kChPad, kChPad + 1, kChPad + 2, kChBass, kChStab, kChRiser});
    }
    return s.Take();
}

// 56: one bar on the dominant: a hit, then toms into the second theme.
XmPattern Turn() {
    Piece s(kBar);
    const Chord& e = Chords().e;
    s.Hit(0, e);
    s.p().KeyOff(6, kChBass);
    s.TomFill(16, 32);
    s.SnareRoll(24, 32, 2, 30, 50);
    return s.Take();
}

// 57-63: the second theme on the bell, lighter half-time drums; 63 stops on
// a crash at row 115 and leaves the air to the drop.
XmPattern Second(int k) {
    Piece s(kPatternRows);
    const Harmony& h = Chords();
    const Progression& prog = k == 6 ? h.second_turn : (k % 2 ? h.second_b : h.second_a);
    s.Pads(prog, 38);
    s.BassWhole(prog, 40);
    for (size_t bar = 0; bar < prog.size(); ++bar) {
        int row = static_cast<int>(bar) * kBar;
        s.p().Note(row + 20, kChBass, prog[bar].bass + 24, kBass, 34);
    }
    s.Melody(k == 6 ? kSecondTurn : (k % 2 ? kSecondB : kSecondA), kBell, 52);
    s.LightDrums(0, kPatternRows, 56);
    s.Hats(0, kPatternRows, 4, 26, false);
    if (k >= 4) s.Arp(prog, 18, 2);
    if (k == 0) s.Crash(0, 48);
    if (k == 6) {
        s.Clear(96, kPatternRows, {kChKick, kChSnare, kChHat});
        s.SnareRoll(96, 114, 2, 24, 48);
        s.Hit(115, prog[3]);
        s.Cut(116, {kChBass, kChArp, kChStab});
        s.Riser(96, kPatternRows, "A2", 5);
    }
    return s.Take();
}

// 64-67: the drop: theme with a pluck an octave above, open hats, offbeat bass.
XmPattern Drop(int k) {
    Piece s(kPatternRows);
    const Progression& prog = MainHalf(k);
    s.Pads(prog, 40);
    s.BassOffbeat(prog, 52);
    s.Melody(ThemeHalf(k), kLead, 50);
    s.p().Play(ParseMelody(ThemeHalf(k)), 0, kChArp, kPluck, 30, 12);
    FullDrums(s, 0, kPatternRows, true);
    if (k % 2 == 0) s.Crash(0, 60);
    return s.Take();
}

// 68-71: breakdown: pads and bass, a quiet arp creeping back in.
XmPattern Breakdown(int k) {
    Piece s(kPatternRows);
    const Progression& prog = k == 3 ? Chords().breakdown_turn : Chords().breakdown;
    s.Pads(prog, 44);
    s.BassWhole(prog, 44);
    s.Release(0, {kChLead, kChEcho});
    if (k == 0) {
        s.Crash(0, 60);
        s.p().Note(0, kChKick, kDrumNote, kKick, 64);
    }
    if (k >= 2) s.Arp(prog, 14 + 4 * k);
    if (k == 3) s.Riser(96, kPatternRows, "C3", 8);
    return s.Take();
}

// 72-79: the build: arps first, then hats, kick, bass, backbeat, a roll.
XmPattern Build(int k) {
    Piece s(kPatternRows);
    const Progression& prog = MainHalf(k);
    s.Pads(prog, 38);
    s.Arp(prog, 26 + k);
    if (k == 0) s.Release(0, {kChLead, kChEcho});
    if (k == 0) {
        s.Crash(0, 60);
        s.p().Note(0, kChKick, kDrumNote, kKick, 64);
    }
    if (k < 2)
        s.BassWhole(prog, 42);
    else
        s.BassPump(prog, 40 + k);
    s.Hats(0, kPatternRows, k < 2 ? 4 : 2, 22 + 2 * k, false);
    if (k >= 2) s.Kicks(0, k == 7 ? 96 : kPatternRows, 52 + k);
    if (k >= 4) s.Backbeat(0, k == 7 ? 96 : kPatternRows, kChSnare, kSnare, 46 + 2 * k);
    if (k >= 6) s.Backbeat(0, k == 7 ? 96 : kPatternRows, kChClap, kClap, 36);
    if (k == 7) {
        s.SnareRoll(64, 96, 4, 24, 40);
        s.SnareRoll(96, 128, 2, 40, 58);
        s.Riser(0, kPatternRows, "A2", 2);
    }
    return s.Take();
}

// 80-83: the last chorus: theme, arp, a high bell counterline, open hats.
XmPattern Chorus(int k) {
    Piece s(kPatternRows);
    const Progression& prog = MainHalf(k);
    s.Pads(prog, 40);
    s.BassOffbeat(prog, 50);
    s.Arp(prog, 24);
    s.Melody(ThemeHalf(k), kLead, 50);
    for (size_t bar = 0; bar < prog.size(); ++bar)
        for (int half = 0; half < 2; ++half)
            s.p().Note(static_cast<int>(bar) * kBar + half * 16, kChBell, prog[bar].tones[2 - half] + 12, kBell, 30);
    FullDrums(s, 0, kPatternRows, true);
    if (k == 0) s.Crash(0, 60);
    if (k == 3) FillTo(s, 110, prog[3]);
    return s.Take();
}

// 84-88: the outro, one layer fewer each order, the theme once more on the bell.
XmPattern Outro(int k) {
    Piece s(kPatternRows);
    const Harmony& h = Chords();
    const Progression& prog = k == 4 ? h.ending : MainHalf(k);
    s.Pads(prog, 40 - 4 * k);
    if (k == 0) s.Release(0, {kChLead, kChEcho});
    if (k == 4) s.Release(0, {kChBass});
    if (k == 0) {
        s.Crash(0, 60);
        s.p().Note(0, kChKick, kDrumNote, kKick, 64);
    }
    if (k < 2) s.BassPump(prog, 42 - 4 * k);
    else if (k < 4) s.BassWhole(prog, 36);
    if (k < 2) s.Kicks(0, kPatternRows, 56 - 6 * k);
    if (k < 3) s.Hats(0, kPatternRows, k == 0 ? 2 : 4, 26 - 3 * k, false);
    if (k < 4) s.Arp(prog, 24 - 3 * k);
    if (k < 2) s.p().Play(ParseMelody(ThemeHalf(k)), 0, kChBell, kBell, 36);
    if (k == 4) {
        for (int bar = 1; bar < 4; ++bar)
            for (int v = 0; v < 3; ++v) s.p().Volume(bar * kBar, kChPad + v, 24 - 6 * bar);
        for (int v = 0; v < 3; ++v) s.p().KeyOff(112, kChPad + v);
    }
    return s.Take();
}

// 89: the final chord, struck once; its tails die away before the end.
XmPattern Final() {
    Piece s(64);
    const Chord& am = Chords().am;
    s.Hit(0, am);
    s.Pads({am}, 48);
    s.p().Note(0, kChLead, NoteNumber("A4"), kLead, 44);
    s.p().Note(0, kChBell, NoteNumber("A5"), kBell, 44);
    s.Release(8, {kChBass, kChLead, kChEcho, kChPad, kChPad + 1, kChPad + 2, kChStab});
    return s.Take();
}

XmPattern ComposeOrder(int order) {
    if (order < 44) return Intro(order - 34);
    if (order < 47) return Groove(order - 44);
    if (order == 47) return Break();
    if (order < 56) return Main(order - 48);
    if (order == 56) return Turn();
    if (order < 64) return Second(order - 57);
    if (order < 68) return Drop(order - 64);
    if (order < 72) return Breakdown(order - 68);
    if (order < 80) return Build(order - 72);
    if (order < 84) return Chorus(order - 80);
    if (order < 89) return Outro(order - 84);
    return Final();
}

// The short version that orders 0-33 play: 34 to 63, then the last four
// orders of the outro.
int ShortVersionSource(int order) { return order < 30 ? order + 34 : order + 55; }

}  // namespace

XmModule ComposeTarnwick() {
    XmModule m;
    m.name = "Tarnwick";
    m.tracker = "tarnwick composer";
    m.channels = kChannels;
    m.speed = 3;
    m.tempo = 160;
    // A player that loops goes back to the show's start, not the short version.
    m.restart = kShowFirstOrder;
    m.instruments = MakeInstruments();

    std::vector<int> pattern_of_order(kFinalOrder + 1, -1);
    for (int order = kShowFirstOrder; order <= kFinalOrder; ++order) {
        XmPattern pattern = ComposeOrder(order);
        int index = -1;
        for (size_t i = 0; i < m.patterns.size(); ++i)
            if (m.patterns[i] == pattern) index = static_cast<int>(i);
        if (index < 0) {
            index = static_cast<int>(m.patterns.size());
            m.patterns.push_back(std::move(pattern));
        }
        pattern_of_order[order] = index;
    }
    for (int order = 0; order < kShowFirstOrder; ++order) pattern_of_order[order] = pattern_of_order[ShortVersionSource(order)];
    m.orders = pattern_of_order;
    return m;
}
