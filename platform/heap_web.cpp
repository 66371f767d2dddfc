#include "platform/heap.h"

// The page's memory is one block that only grows: there is no policy to set.
void KeepLargeBlocksInHeap() {}
