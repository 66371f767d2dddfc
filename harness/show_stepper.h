#pragma once
// The show run at a fixed frame step: frame k is drawn at scene time k / fps
// with the module rendered in lock-step to the same instant, so picture and
// sound match to the sample. Runs in the folder the data program filled.
#include <cstdint>
#include <functional>
#include <vector>

#include "harness/show_position.h"
#include "music/lockstep_music.h"

class ShowStepper {
public:
    explicit ShowStepper(int fps);
    ~ShowStepper();
    ShowStepper(const ShowStepper&) = delete;
    ShowStepper& operator=(const ShowStepper&) = delete;

    // Runs InitDemo with no audio device; false when it or the module
    // cannot start. Without it the stepper moves the music alone.
    bool Start();
    bool MusicLoaded() const { return music_.Error() == 0; }
    int64_t Frame() const { return frame_; }
    // Where the music is at the current frame.
    ShowPosition Position();
    // True at the show's end: the frame there would end the process.
    bool AtEnd();
    // Draws the current frame.
    void Draw();
    // Moves on one frame, appending the sound of the frame just left to `audio`.
    void Next(std::vector<int16_t>* audio = nullptr);
    // Draws and passes the frames before `at`, or all up to the show's end,
    // drawing only the corner the show copies into its capture textures:
    // frames that are not kept need nothing else. `each_frame` runs after
    // each frame passed.
    void RunUpTo(ShowPosition at, const std::function<void()>& each_frame = {});
    // The same up to frame number `frame`.
    void RunUpToFrame(int64_t frame);

    static int64_t CounterNow(void* stepper);

private:
    int64_t SampleOf(int64_t frame) const;
    void RunUpWhile(const std::function<bool()>& before, const std::function<void()>& each_frame);
    static void DrawOnlyCaptureCorner(bool only);

    int fps_;
    int64_t frame_ = 0;
    LockstepMusic music_;
};
