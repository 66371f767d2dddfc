/*
 * Formats each line into a fixed buffer, cutting it at 1023 characters, and passes it to the sink
 * if one is set.
 */
#include "diag/trace.h"

#include <cstdio>

namespace {
TraceSink trace_sink = nullptr;
void* trace_user = nullptr;
}  // namespace

void SetTraceSink(TraceSink sink, void* user) {
    trace_sink = sink;
    trace_user = user;
}

void Trace(const char* format, ...) {
    if (!trace_sink) return;
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    trace_sink(line, trace_user);
}
