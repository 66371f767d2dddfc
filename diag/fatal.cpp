#include "diag/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diag/trace.h"
#include "platform/message_box.h"

namespace {
void (*fatal_cleanup)(void*) = nullptr;
void* fatal_cleanup_user = nullptr;
}  // namespace

void SetFatalCleanup(void (*cleanup)(void* user), void* user) {
    fatal_cleanup = cleanup;
    fatal_cleanup_user = user;
}

void FatalError(const char* format, const char* argument) {
    Trace(format, argument);
    // Taken before it runs: a second fatal end inside the cleanup only says so.
    if (auto cleanup = fatal_cleanup) {
        fatal_cleanup = nullptr;
        cleanup(fatal_cleanup_user);
    }
    char text[1024];
    std::snprintf(text, sizeof text, format, argument);
    // A box's text needs no line end of its own.
    for (size_t n = std::strlen(text); n > 0 && text[n - 1] == '\n'; --n) text[n - 1] = '\0';
    MessageBoxA(nullptr, text, "Error", MB_ICONWARNING);
    std::exit(1);
}
