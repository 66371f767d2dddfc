#pragma once
// Two whole numbers in decimal digits alone around a separator, as a command
// line gives a show position ("50:64") or a frame size ("1440x1080").
#include <charconv>
#include <string_view>
#include <system_error>

inline bool ParseDecimalPair(std::string_view text, char separator, int first_limit, int second_limit, int* first,
                             int* second) {
    auto number = [](std::string_view digits, int limit, int* value) {
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
        const std::from_chars_result read = std::from_chars(digits.data(), digits.data() + digits.size(), *value);
        return read.ec == std::errc() && *value <= limit;
    };
    const size_t at = text.find(separator);
    int a = 0, b = 0;
    if (at == std::string_view::npos || !number(text.substr(0, at), first_limit, &a) ||
        !number(text.substr(at + 1), second_limit, &b))
        return false;
    *first = a;
    *second = b;
    return true;
}
