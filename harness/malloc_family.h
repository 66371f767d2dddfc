#pragma once
// The malloc family of the C library, replaced in the program that links
// malloc_family.cpp: each call is noted with the address it was called from,
// then served by the C library's own allocator. Not for a program under
// AddressSanitizer, whose allocator the family then belongs to.
#include <cstddef>

// Defined by the program; called before every allocation of the family, on
// the allocating thread, and so must itself allocate nothing it would note.
void NoteAllocation(const void* caller);

// The C library's own allocator, for allocations that must not be noted.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_memalign(size_t alignment, size_t size);
