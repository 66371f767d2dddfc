#include <cstdlib>

#include "app/entry.h"
#include "platform/heap.h"

int main() {
    static int instance;
    KeepLargeBlocksInHeap();
    // Ended by exit() rather than a return: where the platform resumes main
    // after waiting for the viewer, nobody is left to see main return.
    std::exit(WinMain(&instance, nullptr, nullptr, 0));
}
