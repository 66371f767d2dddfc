// The real shell and show, with the music position told by a clock that
// starts at the first frame from the order and row in TARNWICK_AT ("86:0"),
// so an end-to-end run reaches any act, and the end, in seconds. The module
// still plays from order 34 on the audio device.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "music/music.h"

namespace {

// Rows of 46.875 ms, 128 to an order, as the module plays them.
constexpr long kRowMicros = 46875;
constexpr int kRowsPerOrder = 128;

class ClockPosition : public MusicPositionSource {
public:
    explicit ClockPosition(long first_row) : first_row_(first_row) {}
    int Order() override { return static_cast<int>(Now() / kRowsPerOrder); }
    int Row() override { return static_cast<int>(Now() % kRowsPerOrder); }

private:
    long Now() {
        const auto now = std::chrono::steady_clock::now();
        if (!started_) {
            start_ = now;
            started_ = true;
        }
        return first_row_ + std::chrono::duration_cast<std::chrono::microseconds>(now - start_).count() / kRowMicros;
    }
    long first_row_;
    bool started_ = false;
    std::chrono::steady_clock::time_point start_;
};

ClockPosition* FromEnvironment() {
    int order = 34, row = 0;
    if (const char* at = std::getenv("TARNWICK_AT")) std::sscanf(at, "%d:%d", &order, &row);
    static ClockPosition position(static_cast<long>(order) * kRowsPerOrder + row);
    return &position;
}

const bool installed = (SetMusicPositionSource(FromEnvironment()), true);

}  // namespace
