/*
 * Strips double quotes from names; without a closing quote, the rest is kept.
 */
#include "gfx/unquote.h"

std::string UnquotePath(const std::string& name) {
    if (name.find('"') == std::string::npos) return name;
    const size_t start = name.find_first_not_of('"');
    return start == std::string::npos ? "" : name.substr(start, name.find('"', start) - start);
}
