#pragma once
// A place in the show's music: an order and a row, and the show's bounds.
#include <string_view>
#include <tuple>

#include "harness/decimal_pair.h"

struct ShowPosition {
    int order = 0;
    int row = 0;
};

inline bool operator<(const ShowPosition& a, const ShowPosition& b) {
    return std::tie(a.order, a.row) < std::tie(b.order, b.row);
}

// The show runs from 34:0; the frame at 89:0 ends it and shows nothing.
constexpr ShowPosition kShowStart{34, 0};
constexpr ShowPosition kShowEnd{89, 0};

// "ORDER:ROW" in decimal digits alone, the order at most 1000 and the row at
// most 255. Whether the show reaches it is the caller's to judge.
inline bool ParseShowPosition(std::string_view text, ShowPosition* at) {
    return ParseDecimalPair(text, ':', 1000, 255, &at->order, &at->row);
}
