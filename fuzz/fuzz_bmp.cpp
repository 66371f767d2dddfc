#include <cstddef>
#include <cstdint>

#include "gfx/bmp_reader.h"

// Pictures past 64 KiB take the same paths as smaller ones, only slower: the
// limit keeps the run at thousands of inputs a second.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Image image;
    DecodeBmpUpTo(data, size, &image, 64u << 10);
    return 0;
}
