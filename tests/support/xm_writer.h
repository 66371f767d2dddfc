#pragma once
// Writes small XM modules for tests and benchmarks: patterns of given lengths,
// an order list and one instrument holding a looped square wave.
#include <cstdint>
#include <filesystem>
#include <vector>

constexpr int kXmKeyOff = 97;

struct XmCell {
    int row = 0;
    int channel = 0;
    int note = 0;  // 1..96 (49 is C-4), kXmKeyOff, or 0 for none
    int instrument = 1;
    int volume = 0;  // volume column byte; 0 leaves the sample's volume
    int effect = 0;
    int param = 0;
};

struct XmPattern {
    int rows = 64;
    std::vector<XmCell> cells;
};

struct XmSong {
    int channels = 2;
    int speed = 3;
    int tempo = 160;
    std::vector<XmPattern> patterns;
    std::vector<int> orders;
};

std::vector<uint8_t> WriteXm(const XmSong& song);
void WriteXmFile(const std::filesystem::path& path, const XmSong& song);
