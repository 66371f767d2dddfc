#include "platform/heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {
constexpr int kTopPad = 64 << 20;
constexpr uintptr_t kHugePage = 2u << 20;
}  // namespace

void KeepLargeBlocksInHeap() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    mallopt(M_TOP_PAD, kTopPad);
    // A block larger than what is left grows the heap by the pad at once.
    const uintptr_t old_end = reinterpret_cast<uintptr_t>(sbrk(0));
    void* grow = std::malloc(1 << 20);
    const uintptr_t new_end = reinterpret_cast<uintptr_t>(sbrk(0));
    const uintptr_t start = (old_end + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = new_end & ~(kHugePage - 1);
    // Only advice: where huge pages are off, nothing changes.
    if (grow && end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    std::free(grow);
}
