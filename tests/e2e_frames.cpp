// Waits until the X server has received COUNT whole 800 x 600 frames (the
// DAMAGE extension, raw rectangles on the root), the frames of a show that is
// running; exit 1 when SECONDS pass first. Says "watching" on standard error
// once no frame can be missed.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s COUNT SECONDS\n", argv[0]);
        return 2;
    }
    const int wanted = std::atoi(argv[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    Display* display = XOpenDisplay(nullptr);
    int event_base = 0, error_base = 0;
    if (!display || !XDamageQueryExtension(display, &event_base, &error_base)) return 1;
    XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
    XSync(display, False);
    std::fprintf(stderr, "watching\n");
    int seen = 0;
    pollfd x{ConnectionNumber(display), POLLIN, 0};
    while (seen < wanted) {
        if (std::chrono::steady_clock::now() >= deadline) return 1;
        if (XPending(display) == 0) {
            poll(&x, 1, 100);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != event_base + XDamageNotify) continue;
        const XRectangle& area = reinterpret_cast<XDamageNotifyEvent*>(&event)->area;
        if (area.width == 800 && area.height == 600) ++seen;
    }
    XCloseDisplay(display);
    return 0;
}
