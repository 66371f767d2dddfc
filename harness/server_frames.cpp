/*
 * Watches the X root window for damage and reports the server's time of each rectangle that has
 * exactly the wanted size. The constructor subscribes, and Next then draws events from that one
 * connection, so it may be called only when ok().
 */
#include "harness/server_frames.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

ServerFrames::ServerFrames(int width, int height) : width_(width), height_(height) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        error_ = "no X display";
        return;
    }
    int error_base = 0;
    if (!XDamageQueryExtension(display, &event_base_, &error_base)) {
        XCloseDisplay(display);
        error_ = "the X server has no DAMAGE extension";
        return;
    }
    XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
    // Waits until the server has handled the request, so that damage is reported from here on.
    XSync(display, False);
    display_ = display;
}

ServerFrames::~ServerFrames() {
    if (display_) XCloseDisplay(display_);
}

bool ServerFrames::Next(int timeout_ms, uint32_t* server_ms) {
    pollfd x{ConnectionNumber(display_), POLLIN, 0};
    for (;;) {
        // Events Xlib has already read no longer wake poll, so its queue is emptied first.
        if (XPending(display_) == 0) {
            if (poll(&x, 1, timeout_ms) <= 0) return false;
            continue;
        }
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != event_base_ + XDamageNotify) continue;
        const auto* damage = reinterpret_cast<XDamageNotifyEvent*>(&event);
        if (damage->area.width != width_ || damage->area.height != height_) continue;
        *server_ms = static_cast<uint32_t>(damage->timestamp);
        return true;
    }
}
