#include <cstddef>
#include <cstdint>

#include "gfx/bmp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* message = nullptr;
    FreeBmpImage(DecodeBmpImage(data, size, &message));
    return 0;
}
