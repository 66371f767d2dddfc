// The shell with hooks that leave a trace in the current folder, so end-to-end
// tests can see what the window cycles did: "hooks.log" gets one line per
// InitDemo and CleanupDemo (whether the cycle drew frames), and "frames" holds the frame count, rewritten
// every tenth of a second while frames are drawn. A file "end_after" holding N
// makes the N-th frame end the process from inside the frame, as the show does
// at its last order.
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

#include "app/demo_window.h"
#include "contract/show.h"
#include "diag/display.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace {
long frames = 0;
long cycle_frames = 0;
long end_after = 0;
uint32_t last_written = 0;

void Log(const char* format, long a, long b) {
    if (std::FILE* file = std::fopen("hooks.log", "a")) {
        std::fprintf(file, format, a, b);
        std::fclose(file);
    }
}
}  // namespace

bool InitDemo() {
    cycle_frames = 0;
    if (std::FILE* file = std::fopen("end_after", "r")) {
        if (std::fscanf(file, "%ld", &end_after) != 1) end_after = 0;
        std::fclose(file);
    }
    // The shell's window procedure keeps its window record with the window.
    const auto* window = reinterpret_cast<const DemoWindow*>(GetWindowLongPtrA(newest_window, GWLP_USERDATA));
    Log("init fullscreen=%ld\n", window->fullscreen, 0);
    return true;
}

void DrawFrame() {
    ++frames;
    ++cycle_frames;
    if (end_after > 0 && cycle_frames >= end_after) {
        Log("end drawn=%ld\n", cycle_frames, 0);
        std::exit(0);
    }
    glClearColor(0, static_cast<float>(frames % 64) / 63.0f, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const uint32_t now = GetTickCount();
    if (now - last_written >= 100) {
        last_written = now;
        if (std::FILE* file = std::fopen("frames.new", "w")) {
            std::fprintf(file, "%ld\n", frames);
            std::fclose(file);
            std::rename("frames.new", "frames");
        }
    }
}

void CleanupDemo() { Log("cleanup running=%ld drawn=%ld\n", running, cycle_frames > 0 ? 1 : 0); }
