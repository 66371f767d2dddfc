#pragma once
// The module rendered as one stream of 44,100 Hz stereo frames, noting in its
// position log where each row begins. libopenmpt tells the position only at
// the end of what it last rendered, so the stream renders in sub-blocks on a
// fixed grid of frames; the log is then the same however callers cut the
// stream into pieces, and within half a sub-block of the true row start.
#include <cstdint>

#include "music/module_file.h"
#include "music/position_log.h"

struct openmpt_module;

class ModuleStream {
public:
    static constexpr int kRate = 44100;
    static constexpr int kSubBlock = 32;

    explicit ModuleStream(ModulePtr module);

    openmpt_module_ext* Handle() const { return module_.get(); }
    // Moves playback to `order`, row 0, as frame 0 of the stream.
    void Start(int order);
    // Fills `frames` interleaved stereo frames; silence after the song's end.
    void Render(int16_t* out, int frames);
    int64_t Rendered() const { return rendered_; }
    // The frame where the song ended, or -1 while it has not.
    int64_t EndFrame() const { return end_frame_; }
    const PositionLog& Positions() const { return positions_; }

private:
    void NoteRow();

    ModulePtr module_;
    openmpt_module* player_;
    int last_order_;
    PositionLog positions_;
    MusicPosition noted_{0, 0};
    int64_t rendered_ = 0;
    int64_t end_frame_ = -1;
};
