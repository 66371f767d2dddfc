// The real shell and show, with the music position told by a clock that
// starts at the first frame from the order and row in TARNWICK_AT ("86:0"),
// so an end-to-end run reaches any act, and the end, in seconds. The module
// still plays from order 34 on the audio device. As the show's music starts
// again with each window cycle, so does the clock: a row that toggles the
// window many times never runs into the end.
//
// TARNWICK_TOLD names a file that gets one line for each window cycle's start
// ("init") and end ("cleanup"), for each order as it is first told, and
// "finish" as the show's last order ends it, so a test sees what ran and how
// far. TARNWICK_HOLD="LINE:FILE" makes the show
// wait, once it has written LINE, until FILE exists: a test can then change
// the world (take the display away) at that exact point.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "demo/demo.h"
#include "music/music.h"

namespace {

void WaitForFile(const char* path) {
    // Long enough for any test; a test that never makes the file still ends.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::FILE* file = std::fopen(path, "r")) {
            std::fclose(file);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void Tell(const std::string& line) {
    const char* path = std::getenv("TARNWICK_TOLD");
    if (!path) return;
    if (std::FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
    const char* hold = std::getenv("TARNWICK_HOLD");
    const char* colon = hold ? std::strchr(hold, ':') : nullptr;
    if (colon && line == std::string(hold, colon)) WaitForFile(colon + 1);
}

// Rows of 46.875 ms, 128 to an order, as the module plays them.
constexpr long kRowMicros = 46875;
constexpr int kRowsPerOrder = 128;

class ClockPosition : public MusicPositionSource {
public:
    explicit ClockPosition(long first_row) : first_row_(first_row) {}
    int Order() const override {
        const int order = static_cast<int>(Now() / kRowsPerOrder);
        if (order != told_order_) {
            told_order_ = order;
            Tell(std::to_string(order));
        }
        return order;
    }
    int Row() const override { return static_cast<int>(Now() % kRowsPerOrder); }
    // A new window cycle: the clock starts again, and tells its first order.
    void Restart() {
        started_ = false;
        told_order_ = -1;
    }

private:
    long Now() const {
        const auto now = std::chrono::steady_clock::now();
        if (!started_) {
            start_ = now;
            started_ = true;
        }
        return first_row_ + std::chrono::duration_cast<std::chrono::microseconds>(now - start_).count() / kRowMicros;
    }
    long first_row_;
    // The clock starts at its first reading, and each order is told once.
    mutable int told_order_ = -1;
    mutable bool started_ = false;
    mutable std::chrono::steady_clock::time_point start_;
};

ClockPosition* FromEnvironment() {
    int order = 34, row = 0;
    if (const char* at = std::getenv("TARNWICK_AT")) std::sscanf(at, "%d:%d", &order, &row);
    static ClockPosition position(static_cast<long>(order) * kRowsPerOrder + row);
    return &position;
}

const bool installed = (SetMusicPositionSource(FromEnvironment()), true);

}  // namespace

// The build wraps the show's InitDemo, CleanupDemo and the end at the last
// order's FinishShow with these: the linker's --wrap, which knows them by
// their mangled names.
extern "C" bool __real__Z8InitDemov();
extern "C" bool __wrap__Z8InitDemov() {
    Tell("init");
    FromEnvironment()->Restart();
    return __real__Z8InitDemov();
}

extern "C" void __real__Z11CleanupDemov();
extern "C" void __wrap__Z11CleanupDemov() {
    __real__Z11CleanupDemov();
    Tell("cleanup");
}

extern "C" void __real__Z10FinishShowv();
extern "C" void __wrap__Z10FinishShowv() {
    Tell("finish");
    __real__Z10FinishShowv();
}
