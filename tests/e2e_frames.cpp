// Waits until the X server has received COUNT whole 800 x 600 frames, the
// frames of a show that is running; exit 1 when SECONDS pass first. Says
// "watching" on standard error once no frame can be missed.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "harness/server_frames.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s COUNT SECONDS\n", argv[0]);
        return 2;
    }
    const int wanted = std::atoi(argv[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    ServerFrames frames;
    if (!frames.ok()) return 1;
    std::fprintf(stderr, "watching\n");
    uint32_t at = 0;
    for (int seen = 0; seen < wanted;) {
        if (std::chrono::steady_clock::now() >= deadline) return 1;
        if (frames.Next(100, &at)) ++seen;
    }
    return 0;
}
