// The XM writer: what it writes must read back the same in libopenmpt, and a
// module that breaks the format must be refused.
#include "xm_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/byte_order.h"

namespace {

// Two channels, two patterns played as 1, 0, 1; one looped instrument whose
// sample swings between the extremes, so its deltas wrap around.
XmModule SmallModule() {
    XmModule m;
    m.name = "small";
    m.tracker = "test";
    m.channels = 2;
    m.speed = 3;
    m.tempo = 160;
    m.orders = {1, 0, 1};
    // Cells lie row by row, so a pattern needs rows x channels of them: 4 x 2 = 8 here and 64 x 2
    // = 128 below. Row r, channel c is cell r * 2 + c, which puts cell 127 at row 63, channel 1.
    XmPattern a{4, std::vector<XmCell>(8)};
    XmPattern b{64, std::vector<XmCell>(128)};
    b.cells[0] = {57, 1, 0x10 + 48, 0x1, 0x04};   // A-4, instrument 1, volume 48, portamento up 4
    b.cells[3] = {kKeyOff, 0, 0, 0, 0};            // row 1, channel 1
    b.cells[127] = {-1, 0, 0, 0x8, 0xc0};          // last cell: effect only
    m.patterns = {a, b};
    XmInstrument in;
    in.name = "square";
    in.volume_envelope = {{{0, 0}, {4, 64}, {20, 32}}, 2};
    in.fadeout = 0x400;
    in.sample.name = "square";
    // The step from 32767 to -32768 is -65535, which 16 bits hold as 1. The loop covers frames 2
    // to 5 of the 8.
    in.sample.data = {0, 32767, -32768, 32767, -32768, 100, -100, 0};
    in.sample.loop = true;
    in.sample.loop_start = 2;
    in.sample.loop_length = 4;
    in.sample.relative_note = -12;
    in.sample.finetune = -20;
    m.instruments = {in};
    return m;
}

// EXPECT is used because gtest's ASSERT macros only work in functions that return void. After a
// failed write the test goes on with whatever bytes came back, so callers that index from the end
// check the size first.
std::vector<uint8_t> Write(const XmModule& m) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(WriteXmFile(m, bytes, error)) << error;
    return bytes;
}

TEST(XmFileTest, ReadsBackInLibopenmptAsWritten) {
    std::vector<uint8_t> bytes = Write(SmallModule());
    std::ostringstream log;
    openmpt::module mod(bytes, log);
    // The loader reports what it finds odd in a file through this log, so an empty log means it
    // took the module without a complaint.
    EXPECT_EQ(log.str(), "");
    EXPECT_EQ(mod.get_metadata("type"), "xm");
    EXPECT_EQ(mod.get_metadata("title"), "small");
    ASSERT_EQ(mod.get_num_orders(), 3);
    EXPECT_EQ(mod.get_order_pattern(0), 1);
    EXPECT_EQ(mod.get_order_pattern(1), 0);
    EXPECT_EQ(mod.get_num_channels(), 2);
    EXPECT_EQ(mod.get_pattern_num_rows(0), 4);
    EXPECT_EQ(mod.get_pattern_num_rows(1), 64);
    EXPECT_EQ(mod.get_instrument_names(), std::vector<std::string>{"square"});

    using M = openmpt::module;
    // The file's note 57 counts from 0, while libopenmpt counts from 1 and an octave higher: 57 +
    // 12 + 1 = 70.
    EXPECT_EQ(mod.get_pattern_row_channel_command(1, 0, 0, M::command_note), 70);  // libopenmpt's notes sit an octave above the file's
    EXPECT_EQ(mod.get_pattern_row_channel_command(1, 0, 0, M::command_instrument), 1);
    EXPECT_EQ(mod.get_pattern_row_channel_command(1, 0, 0, M::command_volume), 48);
    EXPECT_EQ(mod.get_pattern_row_channel_command(1, 0, 0, M::command_parameter), 0x04);
    EXPECT_EQ(mod.get_pattern_row_channel_command(1, 1, 1, M::command_note), 255);  // key-off
    EXPECT_EQ(mod.get_pattern_row_channel_command(1, 1, 0, M::command_note), 0);
    // The cell was given note -1, which stands for no note and must read back as 0, while its
    // effect parameter survives.
    EXPECT_EQ(mod.get_pattern_row_channel_command(1, 63, 1, M::command_note), 0);
    EXPECT_EQ(mod.get_pattern_row_channel_command(1, 63, 1, M::command_parameter), 0xc0);
    EXPECT_EQ(mod.get_pattern_row_channel_command(0, 3, 1, M::command_instrument), 0);

    // Speed 3 at tempo 160: 46.875 ms a row over 64 + 4 + 64 rows.
    EXPECT_NEAR(mod.get_duration_seconds(), 132 * 0.046875, 1e-6);
}

TEST(XmFileTest, SampleIsStoredAsWrappingSixteenBitDeltas) {
    XmModule m = SmallModule();
    std::vector<uint8_t> bytes = Write(m);
    const std::vector<int16_t>& data = m.instruments[0].sample.data;
    // The only sample's data ends the file.
    ASSERT_GT(bytes.size(), data.size() * 2);
    // Eight frames of two bytes make this the last 16 bytes of the file. It holds only while the
    // module has a single sample with nothing written after it.
    size_t at = bytes.size() - data.size() * 2;
    int16_t value = 0;
    for (size_t i = 0; i < data.size(); ++i, at += 2) {
        // Each stored word is the difference from the frame before, with 0 before the first. The
        // sum must be cut back to 16 bits at every step: 32767 plus a stored 1 becomes -32768, the
        // value the sample had.
        value = static_cast<int16_t>(value + static_cast<int16_t>(LoadLe16(&bytes[at])));
        EXPECT_EQ(value, data[i]) << "frame " << i;
    }
}

TEST(XmFileTest, EmptyCellsPackToOneByte) {
    XmModule m = SmallModule();
    // The count stays at 4 rows x 2 channels, so the pattern is still valid and only its contents
    // are empty.
    m.patterns[0].cells.assign(8, XmCell{});
    std::vector<uint8_t> bytes = Write(m);
    // The first pattern follows the 60 bytes of text and version and the 276
    // bytes of header from the size field on: its header, then one 0x80 per cell.
    size_t pattern = 60 + 276;
    // The pattern header is 9 bytes: a four-byte length, a packing byte, then the row count at
    // offset 5 and the packed size at offset 7. The cells therefore begin at offset 9.
    EXPECT_EQ(LoadLe16(&bytes[pattern + 5]), 4);
    EXPECT_EQ(LoadLe16(&bytes[pattern + 7]), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes[pattern + 9 + i], 0x80);
}

TEST(XmFileTest, RefusesModulesTheFormatCannotHold) {
    // Most cases sit just past a limit, so a check that is off by one shows up: order 2 where the
    // patterns are 0 and 1, restart 3 where the orders are 0 to 2, a loop of 2 + 7 = 9 frames in a
    // sample of 8. The 257-row pattern gets its full 514 cells so that the row count alone is
    // wrong.
    const std::pair<const char*, std::function<void(XmModule&)>> cases[] = {
        {"33 channels", [](XmModule& m) { m.channels = 33; }},
        {"no orders", [](XmModule& m) { m.orders.clear(); }},
        {"order of a missing pattern", [](XmModule& m) { m.orders.push_back(2); }},
        {"pattern of 257 rows", [](XmModule& m) { m.patterns[0] = {257, std::vector<XmCell>(514)}; }},
        {"pattern of 0 rows", [](XmModule& m) { m.patterns[0] = {0, {}}; }},
        {"cells not rows x channels", [](XmModule& m) { m.patterns[0].cells.pop_back(); }},
        {"note above key-off", [](XmModule& m) { m.patterns[0].cells[0].note = 97; }},
        {"missing instrument", [](XmModule& m) { m.patterns[0].cells[0].instrument = 2; }},
        {"13 envelope points", [](XmModule& m) {
             m.instruments[0].volume_envelope.points.clear();
             // The ticks rise from 0 to 12 and the value is in range, which leaves the number of
             // points as the only thing to refuse.
             for (int i = 0; i < 13; ++i) m.instruments[0].volume_envelope.points.push_back({i, 10});
         }},
        {"envelope going back in time", [](XmModule& m) { m.instruments[0].volume_envelope.points[2].tick = 3; }},
        {"envelope value 65", [](XmModule& m) { m.instruments[0].volume_envelope.points[1].value = 65; }},
        {"loop past the end", [](XmModule& m) { m.instruments[0].sample.loop_length = 7; }},
        {"empty loop", [](XmModule& m) { m.instruments[0].sample.loop_length = 0; }},
        {"long module name", [](XmModule& m) { m.name = std::string(21, 'x'); }},
        {"restart past the orders", [](XmModule& m) { m.restart = 3; }},
        {"sample volume 65", [](XmModule& m) { m.instruments[0].sample.volume = 65; }},
    };
    for (const auto& [name, spoil] : cases) {
        XmModule m = SmallModule();
        spoil(m);
        // The output starts with bytes in it, so the last check below proves that a refused write
        // clears them and leaves no stale or partial file behind.
        std::vector<uint8_t> bytes{1, 2, 3};
        std::string error;
        EXPECT_FALSE(WriteXmFile(m, bytes, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
        EXPECT_TRUE(bytes.empty()) << name;
    }
}

}  // namespace
