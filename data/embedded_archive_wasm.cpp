/*
 * Places the packer's output in the program's read-only data and exposes it as a pointer and a
 * length. The bytes live as long as the program, so callers never free them.
 */
#include "data/embedded_archive.h"

// As embedded_archive.cpp, in WebAssembly's assembler, whose data symbols
// carry their sizes.
__asm__(".section .rodata.tarnwick_archive,\"\",@\n"
        ".p2align 4\n"
        ".globl tarnwick_archive_begin\n"
        "tarnwick_archive_begin:\n"
        ".incbin \"" TARNWICK_ARCHIVE_PATH "\"\n"
        ".size tarnwick_archive_begin, tarnwick_archive_end - tarnwick_archive_begin\n"
        ".globl tarnwick_archive_end\n"
        "tarnwick_archive_end:\n"
        ".size tarnwick_archive_end, 0\n");

extern "C" const uint8_t tarnwick_archive_begin[];
extern "C" const uint8_t tarnwick_archive_end[];

const uint8_t* EmbeddedArchive() { return tarnwick_archive_begin; }
// The end label follows the last included byte, so the distance between the labels is the length.
size_t EmbeddedArchiveSize() { return static_cast<size_t>(tarnwick_archive_end - tarnwick_archive_begin); }
