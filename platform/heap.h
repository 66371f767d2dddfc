#pragma once
// The process heap's policy, set once at start.

// Loading takes a few hundred blocks of hundreds of kilobytes (files, pixels,
// the GL driver's copies of each texture). From mappings of their own, or
// from small heap growths, each page costs a fault, and on this kind of
// machine faults were most of the start-up's texture time. The heap is grown
// once by 64 MiB backed by huge pages where the system allows, keeps blocks
// up to 32 MiB and does not give freed memory back below 128 MiB.
void KeepLargeBlocksInHeap();
