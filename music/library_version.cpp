/*
 * Compares packed library versions and formats the refusal line.
 */
#include "music/library_version.h"

#include <cstdio>

// The major number sits in the top bits, so plain integers order correctly: 0.7.0 exceeds 0.6.99.
bool LibraryVersionAccepted(uint32_t found, uint32_t required) { return found >= required; }

std::string WrongVersionLine(uint32_t required) {
    char line[128];
    std::snprintf(line, sizeof line,
                  "Error : You are using the wrong DLL version!  You should be using libopenmpt %u.%u.%u\n",
                  (required >> 24) & 0xffu, (required >> 16) & 0xffu, required & 0xffffu);
    return line;
}
