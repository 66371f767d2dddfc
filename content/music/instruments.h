#pragma once
// The module's instruments, synthesised from sine tables and noise, so the
// module needs no recorded sound.
#include <vector>

#include "xm_file.h"

// 1-based instrument numbers, as the patterns name them.
enum Instrument {
    kKick = 1,
    kSnare,
    kClap,
    kClosedHat,
    kOpenHat,
    kCrash,
    kTom,
    kBass,
    kPad,
    kLead,
    kPluck,
    kBell,
    kRiser,
    kInstrumentCount = kRiser
};

// Drums sound as recorded when played at this note (C-4).
constexpr int kDrumNote = 48;

// Every instrument, in the order of the enum above. Deterministic.
std::vector<XmInstrument> MakeInstruments();
