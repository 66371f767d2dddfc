/*
 * Both the open and the close can yield EOF, so the result does not tell which one failed.
 */
#include "diag/log.h"

#include <cstdio>

namespace {
// The format warnings are silenced inside, so callers must match the conversions to the argument
// types themselves.
template <typename... Args>
int AppendLine(const char* format, Args... args) {
    std::FILE* file = std::fopen("demo.log", "a+");
    if (!file) return EOF;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    std::fprintf(file, format, args...);
#pragma GCC diagnostic pop
    return std::fclose(file);
}
}  // namespace

int AppendLog(const char* format, int a, int b, int c) { return AppendLine(format, a, b, c); }
int AppendLog(const char* format, float value) { return AppendLine(format, static_cast<double>(value)); }
int AppendLog(const char* format, int value) { return AppendLine(format, value); }
