/*
 * Assembles the packer's output straight into a read-only data section between two labels, whose
 * addresses give callers the archive's start and length without copying it.
 */
#include "data/embedded_archive.h"

#include "platform/embedded_data.h"

// TARNWICK_ARCHIVE_PATH names the packer's output; the build passes it.
__asm__(".section .rodata.tarnwick_archive," TARNWICK_RODATA_FLAGS "\n"
        ".p2align 4\n"
        ".globl tarnwick_archive_begin\n"
        "tarnwick_archive_begin:\n"
        ".incbin \"" TARNWICK_ARCHIVE_PATH "\"\n"
        TARNWICK_DATA_SIZE("tarnwick_archive_begin", "tarnwick_archive_end - tarnwick_archive_begin")
        ".globl tarnwick_archive_end\n"
        "tarnwick_archive_end:\n"
        TARNWICK_DATA_SIZE("tarnwick_archive_end", "0")
        TARNWICK_AFTER_DATA);

// C linkage keeps these names unmangled, so they match the assembler labels.
extern "C" const uint8_t tarnwick_archive_begin[];
// Marks one past the last byte; only its address is used, for the size.
extern "C" const uint8_t tarnwick_archive_end[];

const uint8_t* EmbeddedArchive() { return tarnwick_archive_begin; }
size_t EmbeddedArchiveSize() { return static_cast<size_t>(tarnwick_archive_end - tarnwick_archive_begin); }
