#pragma once
// printf-style hook through which every loader reports what it loads. It writes
// nothing in the show; tests and tools attach a sink to see the lines.
#include <cstdarg>

#include "platform/printf_format.h"

void Trace(const char* format, ...) PRINTF_LIKE(1, 2);

// Receives each formatted line; null detaches. The sink must not call Trace.
using TraceSink = void (*)(const char* line, void* user);
void SetTraceSink(TraceSink sink, void* user);
