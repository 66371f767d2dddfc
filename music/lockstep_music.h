#pragma once
// The module played without a device, in lock-step with a clock the caller
// moves: for tests and for capturing the show frame by frame. At each audible
// frame it answers the order and row that the live player answers when that
// frame is heard, and hands over the same sound.
#include <cstdint>
#include <memory>
#include <vector>

#include "music/module_stream.h"
#include "music/music.h"

class LockstepMusic : public MusicPositionSource {
public:
    // Loads `path` and starts it at `order`, row 0.
    LockstepMusic(const char* path, int order);

    // 0 when loaded, else a code of MusicErrorText's table.
    int Error() const { return error_; }
    // Moves the audible time forward to `frame` (frames since the start),
    // appending the interleaved stereo frames passed on the way to `audio`.
    void AdvanceTo(int64_t frame, std::vector<int16_t>* audio = nullptr);
    int64_t Frame() const { return frame_; }
    // True once the song's end has been heard.
    bool Ended() const;

    int Order() const override;
    int Row() const override;

private:
    int error_ = 0;
    std::unique_ptr<ModuleStream> stream_;
    // Rendered beyond the audible frame, so that every row noted up to it is in the log.
    std::vector<int16_t> ahead_;
    int64_t frame_ = 0;
};
