#include "platform/heap.h"

// Windows' heap has no threshold or padding to set: blocks of about a megabyte
// and more always get mappings of their own, so the start-up pays their faults.
void KeepLargeBlocksInHeap() {}
