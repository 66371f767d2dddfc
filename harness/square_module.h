#pragma once
// Small modules for tests and benchmarks, written by the generator's own XM
// writer: one instrument, a looped square wave, played at the show's speed 3
// and tempo 160. Notes count semitones from C-0 as in the writer (48 is C-4).
#include <filesystem>
#include <vector>

#include "content/music/xm_file.h"

XmModule SquareWaveModule(int channels = 2);
XmPattern EmptyPattern(int rows, int channels = 2);
XmCell Note(int note);
XmCell KeyOff();
// The cell at `row` and `channel` of a pattern of `channels` channels.
XmCell& CellAt(XmPattern& pattern, int row, int channel, int channels = 2);

// Orders 0-33 play a 64-row pattern whose first row sounds, so a start at
// order 34 must not let any of it be heard; orders 34 and on play `from_34`.
XmModule StartingAtOrder34(const std::vector<XmPattern>& from_34, int channels = 2);

// Throws when the module breaks the format or the file cannot be written.
void SaveModule(const std::filesystem::path& path, const XmModule& module);
