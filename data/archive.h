#pragma once
// The data program's archive: named files, each compressed with zlib and
// carrying a CRC-32 of its name and content; a CRC-32 over the whole body
// catches damage anywhere, including in the headers.
//
//   "TWKARC01", u32 entry count, u32 body size, u32 body CRC-32, then per
//   entry: u16 name length, name, u32 size, u32 packed size, u32 CRC-32 of
//   name and content, packed bytes. All numbers little-endian.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ArchiveEntry {
    std::string name;
    std::vector<uint8_t> data;
};

std::vector<uint8_t> PackArchive(const std::vector<ArchiveEntry>& entries);

// Reads, decompresses and checks every entry before returning any; false and
// a one-line reason when anything is damaged or a name is unsafe.
bool ReadArchive(const uint8_t* bytes, size_t size, std::vector<ArchiveEntry>& entries, std::string& error);

// A relative path that stays inside the folder it is written to: no leading
// slash, no "..", no empty or "." parts, no control characters.
bool IsSafeEntryName(const std::string& name);
