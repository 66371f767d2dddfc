/*
 * Renders a module on the caller's thread as the caller's clock moves, keeping the sound beyond
 * the audible frame in a buffer whose first sample belongs to `frame_`.
 */
#include "music/lockstep_music.h"

LockstepMusic::LockstepMusic(const char* path, int order) {
    ModulePtr module = LoadModule(path, &error_);
    if (!module) return;
    stream_ = std::make_unique<ModuleStream>(std::move(module));
    stream_->Start(order);
}

void LockstepMusic::AdvanceTo(int64_t frame, std::vector<int16_t>* audio) {
    if (!stream_ || frame <= frame_) return;
    // A row is logged only after its sub-block is rendered, hence the extra one: from the start,
    // frame 40 needs 72 frames and renders 96.
    while (stream_->Rendered() < frame + ModuleStream::kSubBlock) {
        size_t at = ahead_.size();
        ahead_.resize(at + 2 * ModuleStream::kSubBlock);
        stream_->Render(ahead_.data() + at, ModuleStream::kSubBlock);
    }
    auto passed = ahead_.begin() + 2 * (frame - frame_);
    if (audio) audio->insert(audio->end(), ahead_.begin(), passed);
    ahead_.erase(ahead_.begin(), passed);
    frame_ = frame;
}

bool LockstepMusic::Ended() const {
    return stream_ && stream_->EndFrame() >= 0 && frame_ >= stream_->EndFrame();
}

int LockstepMusic::Order() const { return stream_ ? stream_->Positions().At(frame_).order : 0; }

int LockstepMusic::Row() const { return stream_ ? stream_->Positions().At(frame_).row : 0; }
