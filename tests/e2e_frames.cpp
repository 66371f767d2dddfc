// Waits until the X server has received COUNT whole frames of WIDTHxHEIGHT
// (800x600 unless given), the frames of a show that is running; exit 1 when
// SECONDS pass first. Says "watching" on standard error once no frame can be
// missed.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "harness/server_frames.h"

int main(int argc, char** argv) {
    int width = 800, height = 600;
    if (argc < 3 || argc > 4 || (argc == 4 && std::sscanf(argv[3], "%dx%d", &width, &height) != 2)) {
        std::fprintf(stderr, "usage: %s COUNT SECONDS [WIDTHxHEIGHT]\n", argv[0]);
        return 2;
    }
    const int wanted = std::atoi(argv[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    ServerFrames frames(width, height);
    if (!frames.ok()) return 1;
    std::fprintf(stderr, "watching\n");
    uint32_t at = 0;
    for (int seen = 0; seen < wanted;) {
        if (std::chrono::steady_clock::now() >= deadline) return 1;
        if (frames.Next(100, &at)) ++seen;
    }
    return 0;
}
