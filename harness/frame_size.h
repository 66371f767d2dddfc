#pragma once
// A frame's size given on a command line as "WIDTHxHEIGHT".
#include <string_view>

#include "harness/decimal_pair.h"

struct FrameSize {
    int width = 800;
    int height = 600;
};

// Each side from 1 to 16384; the caller judges any tighter bounds.
inline bool ParseFrameSize(std::string_view text, FrameSize* size) {
    FrameSize parsed;
    if (!ParseDecimalPair(text, 'x', 16384, 16384, &parsed.width, &parsed.height) || parsed.width < 1 ||
        parsed.height < 1)
        return false;
    *size = parsed;
    return true;
}
