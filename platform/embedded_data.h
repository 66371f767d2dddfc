#pragma once
// What the assembler's directives for a file linked in with .incbin need of
// the object format. ELF and COFF share the plain ones; WebAssembly's data
// symbols carry their sizes, and it has no .text to return to.
#ifdef __wasm__
#define TARNWICK_RODATA_FLAGS "\"\",@"
#define TARNWICK_DATA_SIZE(symbol, size) ".size " symbol ", " size "\n"
#define TARNWICK_AFTER_DATA ""
#else
#define TARNWICK_RODATA_FLAGS "\"a\""
#define TARNWICK_DATA_SIZE(symbol, size) ""
// The compiler's own code starts in .text, so that is where the block leaves it.
#define TARNWICK_AFTER_DATA ".text\n"
#endif
