/*
 * Packs named files into one block of bytes and reads such a block back, trusting no field before
 * it is checked. ReadArchive works from the outside in: header, length and body checksum first,
 * then each entry's fields, name, sizes, decompression and own checksum. Cursor does the bounds
 * checks for it, and EntryCrc is shared by both directions, so a change to the layout or the
 * checksum must be made in PackArchive and ReadArchive together.
 */
#include "data/archive.h"

#include <cstring>
#include <set>

#include <zlib.h>

#include "platform/byte_order.h"

namespace {

constexpr char kMagic[8] = {'T', 'W', 'K', 'A', 'R', 'C', '0', '1'};
constexpr size_t kHeaderSize = 20;
constexpr size_t kMaxNameLength = 255;
constexpr uint32_t kMaxFileSize = 256u << 20;

// Passing an earlier result as crc continues that checksum, as if the two blocks were one.
uint32_t Crc(const uint8_t* data, size_t size, uint32_t crc = 0) {
    return static_cast<uint32_t>(crc32(crc, data, static_cast<uInt>(size)));
}

// Runs on from the name into the content, so content stored under another entry's name fails the
// check too.
uint32_t EntryCrc(const std::string& name, const uint8_t* data, size_t size) {
    uint32_t crc = Crc(reinterpret_cast<const uint8_t*>(name.data()), name.size());
    return Crc(data, size, crc);
}

// Reads little-endian fields and never past the end it was given.
class Cursor {
public:
    Cursor(const uint8_t* p, size_t size) : p_(p), left_(size) {}
    size_t left() const { return left_; }
    bool U16(uint16_t& v) {
        if (left_ < 2) return false;
        v = LoadLe16(p_);
        Skip(2);
        return true;
    }
    bool U32(uint32_t& v) {
        if (left_ < 4) return false;
        v = LoadLe32(p_);
        Skip(4);
        return true;
    }
    // Hands out a pointer into the input, not a copy, so it lasts only as long as those bytes. A
    // failed call leaves the position unchanged. Comparing with left_ before moving avoids forming
    // a pointer past the end.
    bool Take(size_t n, const uint8_t*& out) {
        if (left_ < n) return false;
        out = p_;
        Skip(n);
        return true;
    }

private:
    void Skip(size_t n) {
        p_ += n;
        left_ -= n;
    }
    const uint8_t* p_;
    size_t left_;
};

}  // namespace

bool IsSafeEntryName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameLength || name.front() == '/' || name.back() == '/') return false;
    // Refuses two dots anywhere, so a harmless "a..b" is turned down as well.
    if (name.find("..") != std::string::npos) return false;
    // The cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as negative where char
    // is signed, which would refuse them as control characters.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\') return false;
    size_t start = 0;
    // Walks the parts between slashes: "a/b" yields "a" and "b" and then stops with start at 4,
    // while "a//b" yields an empty second part and is refused.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        std::string part = name.substr(start, slash - start);
        if (part.empty() || part == ".") return false;
        start = slash + 1;
    }
    return true;
}

std::vector<uint8_t> PackArchive(const std::vector<ArchiveEntry>& entries) {
    std::vector<uint8_t> body;
    for (const ArchiveEntry& e : entries) {
        // The worst-case size, enough even for data that grows when packed. compress2 then
        // overwrites packed_size with the length really used, and only that many bytes are stored.
        uLongf packed_size = compressBound(static_cast<uLong>(e.data.size()));
        std::vector<uint8_t> packed(packed_size);
        compress2(packed.data(), &packed_size, e.data.data(), static_cast<uLong>(e.data.size()), Z_BEST_COMPRESSION);
        AppendLe16(body, static_cast<uint16_t>(e.name.size()));
        body.insert(body.end(), e.name.begin(), e.name.end());
        AppendLe32(body, static_cast<uint32_t>(e.data.size()));
        AppendLe32(body, static_cast<uint32_t>(packed_size));
        AppendLe32(body, EntryCrc(e.name, e.data.data(), e.data.size()));
        body.insert(body.end(), packed.begin(), packed.begin() + static_cast<long>(packed_size));
    }
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    AppendLe32(out, static_cast<uint32_t>(entries.size()));
    AppendLe32(out, static_cast<uint32_t>(body.size()));
    AppendLe32(out, Crc(body.data(), body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

bool ReadArchive(const uint8_t* bytes, size_t size, std::vector<ArchiveEntry>& entries, std::string& error) {
    entries.clear();
    // Clears the list as well as setting the reason, so entries already read never reach the
    // caller after a failure.
    auto damaged = [&](const std::string& why) {
        error = "damaged archive: " + why;
        entries.clear();
        return false;
    };
    if (size < kHeaderSize || std::memcmp(bytes, kMagic, sizeof kMagic) != 0) return damaged("bad header");
    // Exactly twelve bytes remain after the magic, enough for the three numbers, so their results
    // need no check.
    Cursor header(bytes + sizeof kMagic, kHeaderSize - sizeof kMagic);
    uint32_t count = 0, body_size = 0, body_crc = 0;
    header.U32(count);
    header.U32(body_size);
    header.U32(body_crc);
    // The first test guarantees size is at least kHeaderSize, so this subtraction cannot wrap.
    if (body_size != size - kHeaderSize) return damaged("wrong length");
    const uint8_t* body = bytes + kHeaderSize;
    if (Crc(body, body_size) != body_crc) return damaged("checksum mismatch");

    Cursor in(body, body_size);
    std::set<std::string> names;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t name_length = 0;
        uint32_t file_size = 0, packed_size = 0, crc = 0;
        const uint8_t* name_bytes = nullptr;
        const uint8_t* packed = nullptr;
        if (!in.U16(name_length) || !in.Take(name_length, name_bytes) || !in.U32(file_size) ||
            !in.U32(packed_size) || !in.U32(crc) || !in.Take(packed_size, packed))
            return damaged("entry " + std::to_string(i + 1) + " is cut short");
        std::string name(reinterpret_cast<const char*>(name_bytes), name_length);
        if (!IsSafeEntryName(name)) {
            error = "refused unsafe name in archive: \"" + name + "\"";
            entries.clear();
            return false;
        }
        // A repeated name would make one file overwrite the other on extraction.
        if (!names.insert(name).second) return damaged(name + " appears twice");
        // Both limits on file_size come before the buffer is allocated. The fixed one is 256 MiB;
        // the ratio one lets 10 packed bytes claim at most 10 * 1032 + 64 = 10384, computed in 64
        // bits so that a large packed_size cannot overflow.
        if (file_size > kMaxFileSize) return damaged(name + " is too large");
        // zlib never packs better than about 1032 to 1, so a size past that
        // is a lie, found before the space for it is taken.
        if (file_size > static_cast<uint64_t>(packed_size) * 1032 + 64) return damaged(name + " does not decompress");
        ArchiveEntry entry{name, std::vector<uint8_t>(file_size)};
        uLongf out_size = file_size;
        // uncompress wants a non-null buffer even for an empty file
        uint8_t empty = 0;
        int rc = uncompress(file_size ? entry.data.data() : &empty, &out_size, packed, packed_size);
        // A stream shorter than promised still returns Z_OK, so the length is compared too;
        // otherwise the rest of the buffer would pass on as zeros.
        if (rc != Z_OK || out_size != file_size) return damaged(name + " does not decompress");
        if (EntryCrc(name, entry.data.data(), entry.data.size()) != crc) return damaged(name + " checksum mismatch");
        entries.push_back(std::move(entry));
    }
    // The entries must use up the body exactly, or the count and the content disagree.
    if (in.left() != 0) return damaged("trailing bytes");
    return true;
}
