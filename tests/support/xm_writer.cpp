/*
 * Lays out an XM module in one growing byte buffer: header, order table, patterns, then a single
 * instrument with its sample. WriteXm checks the song's ranges first and WritePattern checks each
 * cell, both throwing invalid_argument. WriteXmFile builds all the bytes before it opens the file,
 * so a rejected song leaves an existing file untouched.
 */
#include "support/xm_writer.h"

#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

class Bytes {
public:
    void U8(int v) { data.push_back(static_cast<uint8_t>(v)); }
    void U16(int v) {
        U8(v & 0xff);
        U8((v >> 8) & 0xff);
    }
    void U32(uint32_t v) {
        U16(static_cast<int>(v & 0xffff));
        U16(static_cast<int>(v >> 16));
    }
    // Fills exactly size bytes, cutting longer text and padding shorter with zeros.
    void Text(const std::string& s, size_t size) {
        for (size_t i = 0; i < size; ++i) U8(i < s.size() ? s[i] : 0);
    }
    void Zeros(size_t n) { data.insert(data.end(), n, 0); }

    std::vector<uint8_t> data;
};

constexpr int kSampleLength = 32;

void WritePattern(Bytes& out, const XmPattern& pattern, int channels) {
    // One slot for each row and channel, row by row: with 2 channels, row 2 channel 1 is slot 5.
    // When two cells share a place, the later one wins.
    std::vector<const XmCell*> grid(static_cast<size_t>(pattern.rows) * channels, nullptr);
    for (const XmCell& cell : pattern.cells) {
        if (cell.row < 0 || cell.row >= pattern.rows || cell.channel < 0 || cell.channel >= channels)
            throw std::invalid_argument("xm cell outside its pattern");
        grid[static_cast<size_t>(cell.row) * channels + cell.channel] = &cell;
    }
    Bytes packed;
    for (const XmCell* cell : grid) {
        if (!cell) {
            // The high bit marks a packed cell and the clear low bits say no fields follow, so an
            // empty cell takes one byte instead of five.
            packed.U8(0x80);
            continue;
        }
        packed.U8(cell->note);
        // A key-off is written without an instrument, although XmCell defaults to 1.
        packed.U8(cell->note == kXmKeyOff ? 0 : cell->instrument);
        packed.U8(cell->volume);
        packed.U8(cell->effect);
        packed.U8(cell->param);
    }
    // The pattern header's own length: 4 for this field, 1 for the packing type, 2 for rows and 2
    // for the packed size.
    out.U32(9);
    out.U8(0);
    out.U16(pattern.rows);
    out.U16(static_cast<int>(packed.data.size()));
    out.data.insert(out.data.end(), packed.data.begin(), packed.data.end());
}

void WriteInstrument(Bytes& out) {
    // The instrument header's size, from this field through the 22 zeros after the fadeout.
    // Changing any field between them changes this number.
    out.U32(263);
    out.Text("square", 22);
    out.U8(0);
    out.U16(1);
    // The size of the sample header that starts at the sample length below and ends with its name.
    out.U32(40);
    out.Zeros(96);       // every note plays sample 0
    out.Zeros(48 + 48);  // no envelopes
    out.Zeros(14);
    out.U16(0);  // fadeout
    out.Zeros(22);

    out.U32(kSampleLength);
    out.U32(0);
    out.U32(kSampleLength);
    out.U8(64);
    out.U8(0);
    out.U8(1);  // forward loop, 8-bit
    out.U8(128);
    out.U8(0);
    out.U8(0);
    out.Text("square", 22);

    int previous = 0;
    for (int i = 0; i < kSampleLength; ++i) {
        int value = i < kSampleLength / 2 ? 100 : -100;
        // Samples are stored as differences modulo 256: 100, fifteen zeros, then 56 for the drop
        // of 200, and zeros to the end.
        out.U8((value - previous) & 0xff);
        previous = value;
    }
}

}  // namespace

std::vector<uint8_t> WriteXm(const XmSong& song) {
    if (song.orders.empty() || song.orders.size() > 256 || song.patterns.empty() || song.channels < 1 ||
        song.channels > 64)
        throw std::invalid_argument("xm song out of range");
    Bytes out;
    out.Text("Extended Module: ", 17);
    out.Text("test", 20);
    out.U8(0x1a);
    out.Text("tarnwick tests", 20);
    out.U16(0x0104);
    // The header size counts from this field: 4 bytes, eight 16-bit numbers and the 256-byte order
    // table.
    out.U32(276);
    out.U16(static_cast<int>(song.orders.size()));
    out.U16(0);
    out.U16(song.channels);
    out.U16(static_cast<int>(song.patterns.size()));
    out.U16(1);
    out.U16(1);  // linear frequency table
    out.U16(song.speed);
    out.U16(song.tempo);
    for (size_t i = 0; i < 256; ++i) out.U8(i < song.orders.size() ? song.orders[i] : 0);
    for (const XmPattern& pattern : song.patterns) WritePattern(out, pattern, song.channels);
    WriteInstrument(out);
    return out.data;
}

void WriteXmFile(const std::filesystem::path& path, const XmSong& song) {
    std::vector<uint8_t> bytes = WriteXm(song);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that failed to open also fails the write, so this check catches both.
    if (!file) throw std::runtime_error("cannot write " + path.string());
}
