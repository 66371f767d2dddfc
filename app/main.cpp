#include "app/entry.h"
#include "platform/heap.h"

int main() {
    static int instance;
    KeepLargeBlocksInHeap();
    return WinMain(&instance, nullptr, nullptr, 0);
}
