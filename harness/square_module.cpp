/*
 * Builds small XM modules in memory and writes them to disk. The base module has one looping
 * instrument but no patterns or orders; callers add those, using the same channel count
 * throughout.
 */
#include "harness/square_module.h"

#include <fstream>
#include <stdexcept>
#include <string>

XmModule SquareWaveModule(int channels) {
    XmModule module;
    module.name = "test";
    module.tracker = "tarnwick tests";
    module.channels = channels;
    module.speed = 3;
    module.tempo = 160;
    XmInstrument square;
    square.name = "square";
    square.sample.name = "square";
    // One cycle is 32 samples, 16 at 25600 and 16 at -25600, and the loop covers all of it.
    for (int i = 0; i < 32; ++i) square.sample.data.push_back(i < 16 ? 100 * 256 : -100 * 256);
    square.sample.loop = true;
    square.sample.loop_length = 32;
    module.instruments = {square};
    return module;
}

XmPattern EmptyPattern(int rows, int channels) {
    return {rows, std::vector<XmCell>(static_cast<size_t>(rows) * channels)};
}

XmCell Note(int note) { return {note, 1, 0, 0, 0}; }

XmCell KeyOff() { return {kKeyOff, 0, 0, 0, 0}; }

// Cells lie row by row: with 4 channels, row 2, channel 1 is cell 9. Only an index past the whole
// pattern throws; channel 4 of row 0 would reach row 1.
XmCell& CellAt(XmPattern& pattern, int row, int channel, int channels) {
    return pattern.cells.at(static_cast<size_t>(row) * channels + channel);
}

XmModule StartingAtOrder34(const std::vector<XmPattern>& from_34, int channels) {
    XmModule module = SquareWaveModule(channels);
    XmPattern lead_in = EmptyPattern(64, channels);
    CellAt(lead_in, 0, 0, channels) = Note(48);
    module.patterns = {lead_in};
    // Orders 0 to 33 all play the lead-in, pattern 0.
    module.orders.assign(34, 0);
    for (const XmPattern& pattern : from_34) {
        // The size before the push is the new pattern's index, so the first of from_34 becomes
        // pattern 1 at order 34.
        module.orders.push_back(static_cast<int>(module.patterns.size()));
        module.patterns.push_back(pattern);
    }
    return module;
}

void SaveModule(const std::filesystem::path& path, const XmModule& module) {
    std::vector<uint8_t> bytes;
    std::string error;
    // Thrown before the file is opened, so a rejected module leaves an existing file untouched.
    if (!WriteXmFile(module, bytes, error)) throw std::invalid_argument("xm module: " + error);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
}
