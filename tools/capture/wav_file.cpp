/*
 * Streams 16-bit samples to disk behind a 44-byte header. The constructor writes that header with
 * a data size of zero to hold its place, appended samples follow, and closing seeks back to
 * overwrite it. A failed write sticks: later appends are dropped and Close returns false.
 */
#include "tools/capture/wav_file.h"

#include <cstring>

#include "platform/byte_order.h"

namespace {

void FillHeader(uint8_t (&header)[44], int rate, uint32_t data_bytes) {
    std::memcpy(header, "RIFF", 4);
    // Counts everything after the first 8 bytes: 44 - 8 = 36, plus the samples.
    StoreLe32(header + 4, 36 + data_bytes);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    StoreLe32(header + 16, 16);
    StoreLe16(header + 20, 1);
    StoreLe16(header + 22, 2);
    StoreLe32(header + 24, static_cast<uint32_t>(rate));
    StoreLe32(header + 28, static_cast<uint32_t>(rate) * 4);
    StoreLe16(header + 32, 4);
    StoreLe16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    StoreLe32(header + 40, data_bytes);
}

}  // namespace

WavFile::WavFile(const std::string& path, int rate) : file_(std::fopen(path.c_str(), "wb")), rate_(rate) {
    if (!file_) return;
    uint8_t header[44];
    FillHeader(header, rate_, 0);
    failed_ = std::fwrite(header, 1, sizeof header, file_) != sizeof header;
}

WavFile::~WavFile() {
    if (file_) std::fclose(file_);
}

void WavFile::Append(const std::vector<int16_t>& samples) {
    if (!ok() || samples.empty()) return;
    // The file is little-endian, like the machines this builds on.
    const size_t bytes = samples.size() * sizeof(int16_t);
    failed_ = std::fwrite(samples.data(), 1, bytes, file_) != bytes;
    bytes_ += static_cast<int64_t>(bytes);
}

bool WavFile::Close() {
    if (!file_) return false;
    // Any larger, and the 36 added in FillHeader would wrap the 32-bit size.
    bool good = ok() && bytes_ <= 0xFFFFFFFFll - 36;
    if (good) {
        uint8_t header[44];
        FillHeader(header, rate_, static_cast<uint32_t>(bytes_));
        good = std::fseek(file_, 0, SEEK_SET) == 0 &&
               std::fwrite(header, 1, sizeof header, file_) == sizeof header;
    }
    // fclose stands first so that it runs, and its final flush is checked, even after an earlier
    // failure.
    good = std::fclose(file_) == 0 && good;
    file_ = nullptr;
    return good;
}
