/*
 * Feeds each fuzz input to the TGA decoder, ignoring its verdict.
 */
#include <cstddef>
#include <cstdint>

#include "gfx/tga_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Image image;
    DecodeTga(data, size, &image);
    return 0;
}
