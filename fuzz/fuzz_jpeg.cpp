#include <cstddef>
#include <cstdint>

#include "gfx/jpeg_reader.h"

// The seeds, the generated pictures, are up to 512 x 512: the limit lets them decode
// and keeps a header's claim of a huge picture cheap.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Image image;
    DecodeJpegUpTo(data, size, &image, 1u << 20);
    return 0;
}
