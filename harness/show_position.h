#pragma once
// A place in the show's music: an order and a row, and the show's bounds.
#include <charconv>
#include <string_view>
#include <system_error>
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

// "ORDER:ROW" in decimal digits alone, the order at most 1000 and the row at
// most 255. Whether the show reaches it is the caller's to judge.
inline bool ParseShowPosition(std::string_view text, ShowPosition* at) {
    auto number = [](std::string_view digits, int limit, int* value) {
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
        const std::from_chars_result read = std::from_chars(digits.data(), digits.data() + digits.size(), *value);
        return read.ec == std::errc() && *value <= limit;
    };
    const size_t colon = text.find(':');
    ShowPosition parsed;
    if (colon == std::string_view::npos || !number(text.substr(0, colon), 1000, &parsed.order) ||
        !number(text.substr(colon + 1), 255, &parsed.row))
        return false;
    *at = parsed;
    return true;
}
