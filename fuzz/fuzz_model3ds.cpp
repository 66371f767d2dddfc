/*
 * Feeds each fuzz input to a fresh 3DS model.
 */
#include <cstddef>
#include <cstdint>

#include "gfx/rv_model3ds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RvModel3DS model;
    model.Read(data, size);
    return 0;
}
