#pragma once
// Where the live player's sound goes. An output asks for sound on a thread of
// its own and says, with each request, how much of the sound it was given
// before is still to be heard: what keeps the audible position on what the
// listener hears.
#include <cstdint>
#include <memory>

class AudioOutput {
public:
    // On the output's thread: fill `frames` interleaved stereo frames at
    // 44,100 Hz at `out`; `queued` frames handed over earlier are not heard
    // yet (fewer than none once the output has run dry).
    using Fill = void (*)(void* user, int16_t* out, int frames, int64_t queued);

    virtual ~AudioOutput() = default;
    // While held, no request runs.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // Starts asking for sound; nothing is asked before.
    virtual void Play() = 0;
};

// SDL's audio device; null when SDL opens none.
std::unique_ptr<AudioOutput> OpenSdlOutput(AudioOutput::Fill fill, void* user);
// The desktop's sound server spoken to directly, whose own timing then gives
// `queued`; null where none answers, and on platforms without one.
std::unique_ptr<AudioOutput> OpenServerOutput(AudioOutput::Fill fill, void* user);
