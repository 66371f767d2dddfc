// The real shell and show, with the music position told by a clock that
// starts at the first frame from the order and row in TARNWICK_AT ("86:0"),
// so an end-to-end run reaches any act, and the end, in seconds. The module
// still plays from order 34 on the audio device. As the show's music starts
// again with each window cycle, so does the clock: a row that toggles the
// window many times never runs into the end.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "demo/demo.h"
#include "music/music.h"

namespace {

// Rows of 46.875 ms, 128 to an order, as the module plays them.
constexpr long kRowMicros = 46875;
constexpr int kRowsPerOrder = 128;

class ClockPosition : public MusicPositionSource {
public:
    explicit ClockPosition(long first_row) : first_row_(first_row) {}
    int Order() const override {
        const int order = static_cast<int>(Now() / kRowsPerOrder);
        if (order != told_order_) Tell(order);
        return order;
    }
    int Row() const override { return static_cast<int>(Now() % kRowsPerOrder); }
    void Restart() { started_ = false; }

private:
    long Now() const {
        const auto now = std::chrono::steady_clock::now();
        if (!started_) {
            start_ = now;
            started_ = true;
        }
        return first_row_ + std::chrono::duration_cast<std::chrono::microseconds>(now - start_).count() / kRowMicros;
    }
    // Each order as it is first told, one a line, to the file TARNWICK_TOLD
    // names, so a test sees that frames ran and how far.
    void Tell(int order) const {
        told_order_ = order;
        const char* path = std::getenv("TARNWICK_TOLD");
        if (!path) return;
        if (std::FILE* file = std::fopen(path, "a")) {
            std::fprintf(file, "%d\n", order);
            std::fclose(file);
        }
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

// The build wraps the show's InitDemo with this one: the linker's --wrap, which
// knows InitDemo by its mangled name.
extern "C" bool __real__Z8InitDemov();
extern "C" bool __wrap__Z8InitDemov() {
    FromEnvironment()->Restart();
    return __real__Z8InitDemov();
}
