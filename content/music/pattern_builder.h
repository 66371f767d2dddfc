#pragma once
// Writing notes into one pattern: cells by row and channel, note names, and
// melodies written as text.
#include <string>
#include <vector>

#include "xm_file.h"

// XM effect numbers the piece uses.
enum Effect {
    kPortaUp = 0x1,
    kSetPanning = 0x8,
    kExtended = 0xe,  // high nibble of the parameter picks the command
};
constexpr int kNoteCut = 0xc0;  // with kExtended: cut at the tick in the low nibble

// Semitones from C-0 of a name such as "A4", "C#5" or "Bb2".
int NoteNumber(const std::string& name);

struct MelodyNote {
    int row;      // from the start of the melody
    int note;     // -1 for a rest
    int rows;
};

// Space-separated notes with their length in sixteenths (two rows each), e.g.
// "E5:3 A4:3 C5:2 -:4"; "-" is a rest. The length defaults to one sixteenth.
std::vector<MelodyNote> ParseMelody(const std::string& text);

class PatternBuilder {
public:
    PatternBuilder(int rows, int channels);

    int rows() const { return pattern_.rows; }
    // Out-of-range rows are dropped, so phrases may run past the pattern's end.
    void Note(int row, int channel, int note, int instrument, int volume, int effect = 0, int param = 0);
    void KeyOff(int row, int channel);
    void Volume(int row, int channel, int volume);
    void Effect(int row, int channel, int effect, int param);
    void Erase(int row, int channel);
    // Plays `melody` from `row`, a rest becoming a key-off, transposed and at
    // `volume`; with `pan` >= 0 every note also sets the channel's panning.
    void Play(const std::vector<MelodyNote>& melody, int row, int channel, int instrument, int volume,
              int transpose = 0, int pan = -1);
    XmPattern Take() { return std::move(pattern_); }

private:
    XmCell* At(int row, int channel);

    int channels_;
    XmPattern pattern_;
};
