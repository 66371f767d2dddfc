#include <SDL.h>

#include <cstring>

#include "music/audio_output.h"
#include "music/module_stream.h"

namespace {

class SdlOutput : public AudioOutput {
public:
    SdlOutput(Fill fill, void* user) : fill_(fill), user_(user) {}
    // Closing the device waits for a request that runs.
    ~SdlOutput() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open() {
        // SDL tells nothing of the delay after its buffer. The timer-paced
        // drivers count a buffer as heard once it is handed over, and play
        // nothing that could run dry; a sound card is taken to play the one
        // it holds first.
        const char* driver = SDL_GetCurrentAudioDriver();
        const bool paced = driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0);
        SDL_AudioSpec wanted{};
        wanted.freq = ModuleStream::kRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = paced ? kPacedDeviceFrames : kSdlDeviceFrames;
        wanted.callback = Request;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        if (device_ == 0) return false;
        queued_ = paced ? 0 : obtained.samples;
        return true;
    }

    void Lock() override { SDL_LockAudioDevice(device_); }
    void Unlock() override { SDL_UnlockAudioDevice(device_); }
    void Play() override { SDL_PauseAudioDevice(device_, 0); }
    // SDL reports none.
    int Underflows() const override { return -1; }

private:
    static void Request(void* self, Uint8* buffer, int bytes) {
        auto* output = static_cast<SdlOutput*>(self);
        output->fill_(output->user_, reinterpret_cast<int16_t*>(buffer), bytes / static_cast<int>(2 * sizeof(int16_t)),
                      output->queued_);
    }

    Fill fill_;
    void* user_;
    SDL_AudioDeviceID device_ = 0;
    int64_t queued_ = 0;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenSdlOutput(AudioOutput::Fill fill, void* user) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    auto output = std::make_unique<SdlOutput>(fill, user);
    if (!output->Open()) return nullptr;
    return output;
}
