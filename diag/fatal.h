#pragma once
// The loaders' way out: the message goes to the trace hook and the process
// ends at once with exit code 0, running no destructors and flushing nothing.
[[noreturn]] void FatalError(const char* format, const char* argument);
