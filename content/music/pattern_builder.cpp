/*
 * Turns note names and melody text into numbers and writes them into a grid of cells stored row
 * after row. ParseMelody yields notes with rows counted from the melody's start, and Play shifts
 * them to a place in the pattern. Writes go through At, which gives null for a row outside the
 * pattern, so callers need not trim their phrases.
 */
#include "pattern_builder.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

int NoteNumber(const std::string& name) {
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    // "A4" gives 9 + 48 = 57 and "Bb2" gives 11 - 1 + 24 = 34. The letter must be a capital from A
    // to G; a name that ends before its octave makes `at` throw.
    int note = steps[name.at(0) - 'A'];
    size_t i = 1;
    if (name.at(i) == '#') {
        ++note;
        ++i;
    } else if (name.at(i) == 'b') {
        --note;
        ++i;
    }
    return note + 12 * std::atoi(name.c_str() + i);
}

std::vector<MelodyNote> ParseMelody(const std::string& text) {
    std::vector<MelodyNote> melody;
    std::istringstream in(text);
    std::string token;
    int row = 0;
    while (in >> token) {
        size_t colon = token.find(':');
        std::string name = token.substr(0, colon);
        // "E5:3" takes 6 rows, so the note after it starts 6 rows later. Without a colon, substr
        // above keeps the whole token and the length is 2 rows.
        int rows = 2 * (colon == std::string::npos ? 1 : std::atoi(token.c_str() + colon + 1));
        melody.push_back({row, name == "-" ? -1 : NoteNumber(name), rows});
        row += rows;
    }
    return melody;
}

PatternBuilder::PatternBuilder(int rows, int channels) : channels_(channels) {
    pattern_.rows = rows;
    pattern_.cells.resize(static_cast<size_t>(rows) * channels);
}

XmCell* PatternBuilder::At(int row, int channel) {
    // Only the row is checked; the channel must lie in range, or the index lands in another row or
    // outside the grid.
    if (row < 0 || row >= pattern_.rows) return nullptr;
    return &pattern_.cells[static_cast<size_t>(row) * channels_ + channel];
}

void PatternBuilder::Note(int row, int channel, int note, int instrument, int volume, int effect, int param) {
    if (XmCell* c = At(row, channel)) {
        c->note = note;
        c->instrument = instrument;
        // In XM's volume column 0x10 to 0x50 set volumes 0 to 64, hence the offset and the clamp.
        c->volume = 0x10 + std::clamp(volume, 0, 64);
        // With both at zero, an effect already in the cell stays.
        if (effect || param) {
            c->effect = effect;
            c->param = param;
        }
    }
}

void PatternBuilder::KeyOff(int row, int channel) {
    if (XmCell* c = At(row, channel)) {
        c->note = kKeyOff;
        c->instrument = 0;
        c->volume = 0;
    }
}

void PatternBuilder::Volume(int row, int channel, int volume) {
    if (XmCell* c = At(row, channel)) c->volume = 0x10 + std::clamp(volume, 0, 64);
}

void PatternBuilder::Effect(int row, int channel, int effect, int param) {
    if (XmCell* c = At(row, channel)) {
        c->effect = effect;
        c->param = param;
    }
}

void PatternBuilder::Erase(int row, int channel) {
    if (XmCell* c = At(row, channel)) *c = XmCell{};
}

void PatternBuilder::Play(const std::vector<MelodyNote>& melody, int row, int channel, int instrument, int volume,
                          int transpose, int pan) {
    for (const MelodyNote& n : melody) {
        if (n.note < 0)
            KeyOff(row + n.row, channel);
        else if (pan >= 0)
            Note(row + n.row, channel, n.note + transpose, instrument, volume, kSetPanning, pan);
        else
            Note(row + n.row, channel, n.note + transpose, instrument, volume);
    }
}
