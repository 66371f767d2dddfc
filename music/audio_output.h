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
    // How often the device reported that it ran out of sound since it was
    // opened; -1 where it reports nothing.
    virtual int Underflows() const = 0;
};

// What SDL's device is asked for at a time: about 186 ms, near the server
// stream's depth. The device asks for the next buffer while it still plays
// one, so a busy machine has that long to serve the request before the sound
// runs dry; the position allows for the buffer held, so depth costs no sync.
// A power of two: SDL 2.26 rounds other sizes up to one but fills its own
// buffer, allocated at the size asked for, at the rounded size.
constexpr int kSdlDeviceFrames = 8192;
// The same for SDL's timer-paced drivers (dummy, disk), which play nothing:
// short, so that their output's timeline, which tests read, is fine-grained.
constexpr int kPacedDeviceFrames = 1024;

// SDL's audio device; null when SDL opens none.
std::unique_ptr<AudioOutput> OpenSdlOutput(AudioOutput::Fill fill, void* user);
// The desktop's sound server spoken to directly, whose own timing then gives
// `queued`; null where none answers, and on platforms without one.
std::unique_ptr<AudioOutput> OpenServerOutput(AudioOutput::Fill fill, void* user);
