#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/sdl_video.h"

namespace {
// Xlib's own handler calls exit(), whose handlers tear SDL down through the
// same dead connection and block there; this one says so and leaves at once.
int LeaveOnLostDisplay(Display* display) {
    char line[160];
    const int length = std::snprintf(line, sizeof line, "lost the connection to the display %s\n",
                                     display ? DisplayString(display) : "");
    if (length > 0) (void)!write(STDERR_FILENO, line, std::min(static_cast<size_t>(length), sizeof line - 1));
    _exit(1);
}
}  // namespace

void EndOnLostDisplay() { XSetIOErrorHandler(LeaveOnLostDisplay); }
