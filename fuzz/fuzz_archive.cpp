#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "data/archive.h"
#include "platform/byte_order.h"

// Each input is read twice: as it stands, and with the header's body length
// and checksum made to fit, since random bytes almost never pass the checksum
// and the entries behind it would otherwise go unexplored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<ArchiveEntry> entries;
    std::string error;
    ReadArchive(data, size, entries, error);

    constexpr size_t kHeader = 20;
    if (size < kHeader) return 0;
    std::vector<uint8_t> fitted(data, data + size);
    std::memcpy(fitted.data(), "TWKARC01", 8);
    const size_t body = size - kHeader;
    StoreLe32(&fitted[12], static_cast<uint32_t>(body));
    StoreLe32(&fitted[16], static_cast<uint32_t>(crc32(0, fitted.data() + kHeader, static_cast<uInt>(body))));
    ReadArchive(fitted.data(), fitted.size(), entries, error);
    return 0;
}
