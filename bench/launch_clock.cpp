// launch_clock PRELOAD PROGRAM [ARG...]: becomes PROGRAM with PRELOAD in its
// LD_PRELOAD and the monotonic clock of the moment in TARNWICK_LAUNCH_NS, so
// a start-up can be timed from the exec, loading and linking included.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: launch_clock PRELOAD PROGRAM [ARG...]\n");
        return 2;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char launch[32];
    std::snprintf(launch, sizeof launch, "%lld", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    setenv("TARNWICK_LAUNCH_NS", launch, 1);
    setenv("LD_PRELOAD", argv[1], 1);
    execv(argv[2], argv + 2);
    std::perror(argv[2]);
    return 127;
}
