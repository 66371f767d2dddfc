#include "data/embedded_archive.h"

// TARNWICK_ARCHIVE_PATH names the packer's output; the build passes it.
__asm__(".section .rodata.tarnwick_archive,\"a\"\n"
        ".balign 16\n"
        ".global tarnwick_archive_begin\n"
        ".hidden tarnwick_archive_begin\n"
        "tarnwick_archive_begin:\n"
        ".incbin \"" TARNWICK_ARCHIVE_PATH "\"\n"
        ".global tarnwick_archive_end\n"
        ".hidden tarnwick_archive_end\n"
        "tarnwick_archive_end:\n"
        ".previous\n");

extern "C" const uint8_t tarnwick_archive_begin[];
extern "C" const uint8_t tarnwick_archive_end[];

const uint8_t* EmbeddedArchive() { return tarnwick_archive_begin; }
size_t EmbeddedArchiveSize() { return static_cast<size_t>(tarnwick_archive_end - tarnwick_archive_begin); }
