#pragma once
// An XM module held in memory, and its serialisation to the bytes of an
// ".xm" file (version 1.04, linear frequencies, one sample per instrument).
#include <cstdint>
#include <string>
#include <vector>

// Notes count semitones from C-0; the file stores them one higher.
constexpr int kKeyOff = 96;

struct XmCell {
    int note = -1;        // semitone from C-0, kKeyOff, or -1 for none
    int instrument = 0;   // 1-based, 0 for none
    int volume = 0;       // volume column byte as stored (0x10-0x50 sets 0-64)
    int effect = 0;
    int param = 0;

    bool empty() const { return note < 0 && instrument == 0 && volume == 0 && effect == 0 && param == 0; }
    bool operator==(const XmCell& o) const {
        return note == o.note && instrument == o.instrument && volume == o.volume && effect == o.effect && param == o.param;
    }
};

struct XmPattern {
    int rows = 0;
    std::vector<XmCell> cells;  // row-major, rows x channels

    bool operator==(const XmPattern& o) const { return rows == o.rows && cells == o.cells; }
};

struct XmEnvelopePoint {
    int tick;
    int value;  // 0-64
};

struct XmEnvelope {
    std::vector<XmEnvelopePoint> points;  // empty: envelope off
    int sustain = -1;                     // point index, -1 for none
};

struct XmSample {
    std::string name;
    std::vector<int16_t> data;
    bool loop = false;
    uint32_t loop_start = 0;   // in sample frames
    uint32_t loop_length = 0;
    int volume = 64;
    int finetune = 0;          // -128..127, 1/128 semitone
    int relative_note = 0;     // semitones added to the played note
    int panning = 128;
};

struct XmInstrument {
    std::string name;
    XmEnvelope volume_envelope;
    int fadeout = 0;
    int vibrato_type = 0, vibrato_sweep = 0, vibrato_depth = 0, vibrato_rate = 0;
    XmSample sample;
};

struct XmModule {
    std::string name;
    std::string tracker;
    int channels = 0;
    int speed = 6;   // ticks per row
    int tempo = 125; // BPM
    int restart = 0;
    std::vector<int> orders;  // pattern index per order
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};

// Fills `bytes` with the file. False, with `error` saying why and `bytes`
// empty, when the module breaks a limit of the format.
bool WriteXmFile(const XmModule& module, std::vector<uint8_t>& bytes, std::string& error);
