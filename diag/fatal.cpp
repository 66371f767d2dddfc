#include "diag/fatal.h"

#include <cstdlib>

#include "diag/trace.h"

void FatalError(const char* format, const char* argument) {
    Trace(format, argument);
    std::_Exit(0);
}
