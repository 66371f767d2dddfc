#pragma once
// A 16-bit stereo WAV file written as the audio arrives; the sizes in its
// header are filled in when it is closed.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class WavFile {
public:
    WavFile(const std::string& path, int rate);
    ~WavFile();
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    bool ok() const { return file_ != nullptr && !failed_; }
    // Interleaved stereo samples.
    void Append(const std::vector<int16_t>& samples);
    int64_t Frames() const { return bytes_ / 4; }
    // Writes the header's sizes and closes; false when anything failed.
    bool Close();

private:
    std::FILE* file_;
    int rate_;
    int64_t bytes_ = 0;
    bool failed_ = false;
};
