#pragma once
// A place in the show's music: an order and a row, and the show's bounds.
#include <tuple>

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
