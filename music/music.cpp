#include "music/music.h"

#include <SDL.h>
#include <libopenmpt/libopenmpt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "music/library_version.h"
#include "music/module_file.h"
#include "music/module_stream.h"
#include "music/music_error.h"
#include "music/playback_clock.h"

void* music_module = nullptr;

namespace {

const char kModuleFile[] = "tarnwick.xm";
// A power of two: SDL 2.26 rounds other sizes up to one but fills its own
// buffer, allocated at the size asked for, at the rounded size.
constexpr int kDeviceFrames = 1024;

struct LivePlayer {
    SDL_AudioDeviceID device = 0;
    // Frames the device still holds ahead of each new buffer.
    int64_t queued = 0;
    std::unique_ptr<ModuleStream> stream;
    PlaybackClock clock{ModuleStream::kRate, static_cast<int64_t>(SDL_GetPerformanceFrequency())};
    bool started = false;

    // A normal process exit that skipped ReleaseMusic must not free the
    // stream under a running audio thread: closing the device waits for it.
    ~LivePlayer() {
        if (device != 0) SDL_CloseAudioDevice(device);
    }
};

bool audio_up = false;
bool offline_mode = false;
std::unique_ptr<LivePlayer> player;
MusicPositionSource* position_source = nullptr;

void FillAudio(void* user, Uint8* buffer, int bytes) {
    auto* live = static_cast<LivePlayer*>(user);
    int frames = bytes / static_cast<int>(2 * sizeof(int16_t));
    live->clock.OnCallback(live->stream->Rendered(), frames, live->queued,
                           static_cast<int64_t>(SDL_GetPerformanceCounter()));
    live->stream->Render(reinterpret_cast<int16_t*>(buffer), frames);
}

[[noreturn]] void FailWith(const char* line) {
    ReleaseMusic();
    std::fputs(line, stdout);
    std::fflush(stdout);
    std::exit(1);
}

[[noreturn]] void Fail(int code) {
    char line[160];
    std::snprintf(line, sizeof line, "%s\n", MusicErrorText(code));
    FailWith(line);
}

MusicPosition LivePosition() {
    if (!player || !player->started) return {0, 0};
    int64_t audible = player->clock.Audible(static_cast<int64_t>(SDL_GetPerformanceCounter()));
    return player->stream->Positions().At(audible);
}

void OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) Fail(kMusicOutputFailed);
    audio_up = true;
    SDL_AudioSpec wanted{};
    wanted.freq = ModuleStream::kRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kDeviceFrames;
    wanted.callback = FillAudio;
    wanted.userdata = player.get();
    SDL_AudioSpec obtained{};
    player->device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (player->device == 0) Fail(kMusicOutputFailed);
    // The timer-paced drivers count a buffer as heard once it is handed over;
    // a sound card plays the one it holds first.
    const char* driver = SDL_GetCurrentAudioDriver();
    bool paced = driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0);
    player->queued = paced ? 0 : obtained.samples;
}

}  // namespace

bool InitMusic() {
    if (!LibraryVersionAccepted(openmpt_get_library_version(), OPENMPT_API_VERSION))
        FailWith(WrongVersionLine(OPENMPT_API_VERSION).c_str());

    player = std::make_unique<LivePlayer>();
    if (!offline_mode) OpenDevice();

    int error = kMusicOk;
    ModulePtr module = LoadModule(kModuleFile, &error);
    if (!module) Fail(error);
    player->stream = std::make_unique<ModuleStream>(std::move(module));
    music_module = player->stream->Handle();
    return true;
}

void StartMusic(int order) {
    if (!player || !player->stream) return;
    // Offline there is no device, and so no callback to lock out.
    const bool device = player->device != 0;
    if (device) SDL_LockAudioDevice(player->device);
    player->stream->Start(order);
    player->clock.Reset();
    player->started = true;
    if (device) {
        SDL_UnlockAudioDevice(player->device);
        SDL_PauseAudioDevice(player->device, 0);
    }
}

int MusicOrder() { return position_source ? position_source->Order() : LivePosition().order; }

int MusicRow() { return position_source ? position_source->Row() : LivePosition().row; }

void ReleaseMusic() {
    player.reset();
    music_module = nullptr;
    if (audio_up) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_up = false;
}

void SetMusicPositionSource(MusicPositionSource* source) { position_source = source; }

void SetMusicOffline(bool offline) { offline_mode = offline; }
