#pragma once
// printf-style hook through which every loader reports what it loads. It writes
// nothing in the show; tests and tools attach a sink to see the lines.
#include <cstdarg>

void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Receives each formatted line; null detaches. The sink must not call Trace.
using TraceSink = void (*)(const char* line, void* user);
void SetTraceSink(TraceSink sink, void* user);
