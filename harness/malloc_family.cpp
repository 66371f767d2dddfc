/*
 * Defines the allocating half of the malloc family over the C library's, calling NoteAllocation
 * first in each function. Blocks still come from the C library's own heap, so its free can take
 * them back.
 */
#include "harness/malloc_family.h"

#include <cerrno>

extern "C" {
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);

void* malloc(size_t size) {
    // Read in each function itself: inside a shared helper, level 0 would give an address in this
    // file.
    NoteAllocation(__builtin_return_address(0));
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    NoteAllocation(__builtin_return_address(0));
    return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) {
    NoteAllocation(__builtin_return_address(0));
    return __libc_realloc(block, size);
}

void* reallocarray(void* block, size_t count, size_t size) {
    NoteAllocation(__builtin_return_address(0));
    size_t bytes = 0;
    // With 64-bit sizes, 2^33 items of 2^31 bytes would wrap to 0; on failure the old block stays
    // valid.
    if (__builtin_mul_overflow(count, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(block, bytes);
}

void* memalign(size_t alignment, size_t size) {
    NoteAllocation(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    NoteAllocation(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    NoteAllocation(__builtin_return_address(0));
    // With 8-byte pointers, 4 fails the first test and 24 the second (24 & 23 is 16).
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* block = __libc_memalign(alignment, size);
    if (block == nullptr && size != 0) return ENOMEM;
    *out = block;
    return 0;
}

void* valloc(size_t size) {
    NoteAllocation(__builtin_return_address(0));
    return __libc_valloc(size);
}

void* pvalloc(size_t size) {
    NoteAllocation(__builtin_return_address(0));
    return __libc_pvalloc(size);
}
}
