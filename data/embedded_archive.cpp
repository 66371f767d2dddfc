#include "data/embedded_archive.h"

// TARNWICK_ARCHIVE_PATH names the packer's output; the build passes it. Only
// directives that ELF and COFF assemblers share: the compiler's own code
// starts in .text, so that is where the block leaves it.
__asm__(".section .rodata.tarnwick_archive,\"a\"\n"
        ".balign 16\n"
        ".global tarnwick_archive_begin\n"
        "tarnwick_archive_begin:\n"
        ".incbin \"" TARNWICK_ARCHIVE_PATH "\"\n"
        ".global tarnwick_archive_end\n"
        "tarnwick_archive_end:\n"
        ".text\n");

extern "C" const uint8_t tarnwick_archive_begin[];
extern "C" const uint8_t tarnwick_archive_end[];

const uint8_t* EmbeddedArchive() { return tarnwick_archive_begin; }
size_t EmbeddedArchiveSize() { return static_cast<size_t>(tarnwick_archive_end - tarnwick_archive_begin); }
