// Linked into the texture and model tests. They run without a display: GL
// comes from SDL's offscreen driver on Mesa, and message boxes fall back to
// standard error instead of waiting for a click.
#include <cstdlib>

namespace {
struct NoDisplay {
    NoDisplay() {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
} no_display;
}  // namespace
