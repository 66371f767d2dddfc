#pragma once
// Whole frames of one size (a window's client area, or a fullscreen window's
// whole display) as the X server receives them, whichever program puts them
// there, native or under Wine: the DAMAGE extension's raw rectangles on the
// root window, each at the server's own time.
#include <cstdint>
#include <string>

struct _XDisplay;

class ServerFrames {
public:
    // Watching from here on, once ok(): no frame after this can be missed.
    explicit ServerFrames(int width = 800, int height = 600);
    ~ServerFrames();
    ServerFrames(const ServerFrames&) = delete;
    ServerFrames& operator=(const ServerFrames&) = delete;

    bool ok() const { return display_ != nullptr; }
    const std::string& error() const { return error_; }
    // Waits at most `timeout_ms` for the next frame; true with the server's
    // time of it in milliseconds (its 32-bit clock wraps).
    bool Next(int timeout_ms, uint32_t* server_ms);

private:
    _XDisplay* display_ = nullptr;
    int width_;
    int height_;
    int event_base_ = 0;
    std::string error_;
};
