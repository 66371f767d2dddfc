/*
 * Serialises a module held in memory into the bytes of an .xm file. WriteXmFile runs CheckModule
 * first, and only a module that passes reaches the writers, which narrow their values by plain
 * casts. ByteWriter appends to the caller's vector, so the order of the calls is the file layout:
 * header, order table, patterns, then each instrument with its sample. A pattern's packed size is
 * known only after its cells are written, so it is patched in afterwards.
 */
#include "xm_file.h"

#include "platform/byte_order.h"

namespace {

class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}
    void U8(int v) { out_.push_back(static_cast<uint8_t>(v)); }
    void U16(int v) { AppendLe16(out_, static_cast<uint16_t>(v)); }
    void U32(uint32_t v) { AppendLe32(out_, v); }
    // Fixed-width text, padded with zeros.
    void Text(const std::string& s, size_t width) {
        // Text longer than the field is cut, and text that fills it gets no terminator.
        for (size_t i = 0; i < width; ++i) U8(i < s.size() ? s[i] : 0);
    }
    void Zeros(size_t n) { out_.insert(out_.end(), n, 0); }
    size_t size() const { return out_.size(); }
    // Overwrites two bytes that must already exist; take `at` from size() just before writing the
    // placeholder.
    void PatchU16(size_t at, int v) { StoreLe16(&out_[at], static_cast<uint16_t>(v)); }

private:
    std::vector<uint8_t>& out_;
};

constexpr int kMaxEnvelopePoints = 12;
// Must equal the bytes WriteInstrument emits ahead of the sample header: 29 up to the sample
// count, 4 for the sample header size, 96 for the note map, 96 for two envelopes and 38 for the
// rest.
constexpr size_t kInstrumentHeaderSize = 263;
constexpr size_t kSampleHeaderSize = 40;

// Returns the first broken rule as text, or an empty string for a valid module. The range checks
// on channels and orders come first because later checks calculate with them.
std::string CheckModule(const XmModule& m) {
    if (m.channels < 1 || m.channels > 32) return "channel count outside 1-32";
    if (m.orders.empty() || m.orders.size() > 256) return "order count outside 1-256";
    if (m.patterns.empty() || m.patterns.size() > 256) return "pattern count outside 1-256";
    if (m.instruments.size() > 128) return "more than 128 instruments";
    if (m.speed < 1 || m.speed > 31 || m.tempo < 32 || m.tempo > 255) return "speed or tempo out of range";
    if (m.restart < 0 || m.restart >= static_cast<int>(m.orders.size())) return "restart position outside the order list";
    if (m.name.size() > 20 || m.tracker.size() > 20) return "module or tracker name longer than 20 characters";
    for (int o : m.orders)
        if (o < 0 || o >= static_cast<int>(m.patterns.size())) return "order names a missing pattern";
    for (const XmPattern& p : m.patterns) {
        if (p.rows < 1 || p.rows > 256) return "pattern rows outside 1-256";
        if (p.cells.size() != static_cast<size_t>(p.rows) * m.channels) return "pattern cell count is not rows x channels";
        for (const XmCell& c : p.cells) {
            if (c.note < -1 || c.note > kKeyOff) return "note out of range";
            // Instruments are 1-based, so an index equal to the count is still valid.
            if (c.instrument < 0 || c.instrument > static_cast<int>(m.instruments.size())) return "cell names a missing instrument";
            if (c.volume < 0 || c.volume > 0xff || c.effect < 0 || c.effect > 35 || c.param < 0 || c.param > 0xff)
                return "volume, effect or parameter out of range";
        }
    }
    for (const XmInstrument& in : m.instruments) {
        const XmEnvelope& e = in.volume_envelope;
        if (in.name.size() > 22 || in.sample.name.size() > 22) return "instrument or sample name longer than 22 characters";
        if (e.points.size() > kMaxEnvelopePoints) return "more than 12 envelope points";
        // With no points any sustain of 0 or more fails here, so the sustain flag is never written
        // for an envelope that is off.
        if (e.sustain >= static_cast<int>(e.points.size())) return "envelope sustain names a missing point";
        for (size_t i = 0; i < e.points.size(); ++i) {
            if (e.points[i].value < 0 || e.points[i].value > 64) return "envelope value outside 0-64";
            if (i > 0 && e.points[i].tick <= e.points[i - 1].tick) return "envelope ticks not increasing";
        }
        const XmSample& s = in.sample;
        if (s.volume < 0 || s.volume > 64 || s.finetune < -128 || s.finetune > 127 || s.panning < 0 || s.panning > 255 ||
            s.relative_note < -96 || s.relative_note > 95)
            return "sample volume, finetune, panning or relative note out of range";
        // The sum is taken in 64 bits: a start of 0xFFFFFFFF plus a length of 2 would wrap to 1 in
        // 32 bits and pass.
        if (s.loop && (s.loop_length == 0 || s.loop_start + static_cast<uint64_t>(s.loop_length) > s.data.size()))
            return "sample loop outside the sample";
        if (in.fadeout < 0 || in.fadeout > 0xfff) return "fadeout out of range";
    }
    return "";
}

void WritePattern(ByteWriter& w, const XmPattern& p) {
    w.U32(9);
    w.U8(0);
    w.U16(p.rows);
    size_t size_at = w.size();
    w.U16(0);
    size_t start = w.size();
    for (const XmCell& c : p.cells) {
        // Bit 7 marks a packed cell. Note 0 is a real note, so notes are tested against -1 and not
        // for being non-zero. Note 48 with instrument 1 becomes 0x83, 49, 1; an empty cell is the
        // single byte 0x80.
        int mask = 0x80 | (c.note >= 0 ? 1 : 0) | (c.instrument ? 2 : 0) | (c.volume ? 4 : 0) | (c.effect ? 8 : 0) |
                   (c.param ? 16 : 0);
        // Packed cells: a mask byte, then only the fields it names.
        w.U8(mask);
        if (c.note >= 0) w.U8(c.note + 1);
        if (c.instrument) w.U8(c.instrument);
        if (c.volume) w.U8(c.volume);
        if (c.effect) w.U8(c.effect);
        if (c.param) w.U8(c.param);
    }
    // The size counts only cell data. The largest pattern, 256 rows by 32 channels at 6 bytes, is
    // 49152 and fits 16 bits.
    w.PatchU16(size_at, static_cast<int>(w.size() - start));
}

void WriteInstrument(ByteWriter& w, const XmInstrument& in) {
    const XmSample& s = in.sample;
    const XmEnvelope& e = in.volume_envelope;
    w.U32(kInstrumentHeaderSize);
    w.Text(in.name, 22);
    w.U8(0);
    w.U16(1);
    w.U32(kSampleHeaderSize);
    w.Zeros(96);  // every note plays sample 0
    for (int i = 0; i < kMaxEnvelopePoints; ++i) {
        bool used = i < static_cast<int>(e.points.size());
        w.U16(used ? e.points[i].tick : 0);
        w.U16(used ? e.points[i].value : 0);
    }
    w.Zeros(kMaxEnvelopePoints * 4);  // panning envelope
    w.U8(static_cast<int>(e.points.size()));
    w.U8(0);
    w.U8(e.sustain < 0 ? 0 : e.sustain);
    w.U8(0);
    w.U8(0);
    w.Zeros(3);
    // Bit 0 turns the envelope on and bit 1 the sustain, which tells "no sustain" from sustain at
    // point 0, since both store index 0.
    w.U8((e.points.empty() ? 0 : 1) | (e.sustain >= 0 ? 2 : 0));
    w.U8(0);
    w.U8(in.vibrato_type);
    w.U8(in.vibrato_sweep);
    w.U8(in.vibrato_depth);
    w.U8(in.vibrato_rate);
    w.U16(in.fadeout);
    w.Zeros(22);

    // Lengths and loop points are in bytes: two per 16-bit frame.
    w.U32(static_cast<uint32_t>(s.data.size() * 2));
    w.U32(s.loop ? s.loop_start * 2 : 0);
    w.U32(s.loop ? s.loop_length * 2 : 0);
    w.U8(s.volume);
    w.U8(s.finetune & 0xff);
    // Bit 0 selects a forward loop, 0x10 marks 16-bit data.
    w.U8((s.loop ? 1 : 0) | 0x10);
    w.U8(s.panning);
    w.U8(s.relative_note & 0xff);
    w.U8(0);
    w.Text(s.name, 22);

    // Frames are stored as differences modulo 65536. Going from 30000 to -30000 stores 5536, and a
    // 16-bit addition on reading wraps back to -30000.
    int16_t previous = 0;
    for (int16_t v : s.data) {
        w.U16(static_cast<uint16_t>(v - previous));
        previous = v;
    }
}

}  // namespace

bool WriteXmFile(const XmModule& m, std::vector<uint8_t>& bytes, std::string& error) {
    bytes.clear();
    error = CheckModule(m);
    if (!error.empty()) return false;

    ByteWriter w(bytes);
    w.Text("Extended Module: ", 17);
    w.Text(m.name, 20);
    w.U8(0x1a);
    w.Text(m.tracker, 20);
    w.U16(0x0104);
    // Header size counted from this field: 4 bytes, eight 16-bit words and the 256-byte order
    // table.
    w.U32(276);
    w.U16(static_cast<int>(m.orders.size()));
    w.U16(m.restart);
    w.U16(m.channels);
    w.U16(static_cast<int>(m.patterns.size()));
    w.U16(static_cast<int>(m.instruments.size()));
    w.U16(1);  // linear frequency table
    w.U16(m.speed);
    w.U16(m.tempo);
    for (int i = 0; i < 256; ++i) w.U8(i < static_cast<int>(m.orders.size()) ? m.orders[i] : 0);
    for (const XmPattern& p : m.patterns) WritePattern(w, p);
    for (const XmInstrument& in : m.instruments) WriteInstrument(w, in);
    return true;
}
