#pragma once
// "tarnwick.xm": the show's music, composed in code.
//
// A minor at 160 beats a minute: speed 3, tempo 160, eight rows a beat, 32
// rows a bar, four bars (128 rows, 6 s) a pattern. Every order has its own
// composition; identical patterns are stored once. Orders 0-33 replay a short
// version of the piece so the module also plays whole from its start.
#include "xm_file.h"

constexpr int kShowFirstOrder = 34;
constexpr int kFinalOrder = 89;

XmModule ComposeTarnwick();
