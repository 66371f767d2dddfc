/*
 * Ties the module stream, the audio output and the playback clock into one global player. The
 * output's thread calls FillAudio, which updates the clock and renders; the main thread turns the
 * clock's audible frame into an order and row through the stream's log. InitMusic must come before
 * StartMusic, and a position source, while set, overrides the live answer.
 */
#include "music/music.h"

#include <SDL.h>
#include <libopenmpt/libopenmpt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "music/audio_output.h"
#include "music/library_version.h"
#include "music/module_file.h"
#include "music/module_stream.h"
#include "music/music_error.h"
#include "music/playback_clock.h"

// Borrowed from the player's stream, so ReleaseMusic clears it when the stream goes.
void* music_module = nullptr;

namespace {

const char kModuleFile[] = "tarnwick.xm";

struct LivePlayer {
    std::unique_ptr<AudioOutput> output;
    std::unique_ptr<ModuleStream> stream;
    PlaybackClock clock{ModuleStream::kRate, static_cast<int64_t>(SDL_GetPerformanceFrequency())};
    bool started = false;

    // A normal process exit that skipped ReleaseMusic must not free the
    // stream under a running output thread: closing the output waits for it.
    ~LivePlayer() { output.reset(); }
};

bool offline_mode = false;
std::unique_ptr<LivePlayer> player;
MusicPositionSource* position_source = nullptr;

void FillAudio(void* user, int16_t* out, int frames, int64_t queued) {
    auto* live = static_cast<LivePlayer*>(user);
    // The clock needs the frame count from before this request, so it is told before Render
    // advances it.
    live->clock.OnCallback(live->stream->Rendered(), frames, queued, static_cast<int64_t>(SDL_GetPerformanceCounter()));
    live->stream->Render(out, frames);
}

[[noreturn]] void FailWith(const char* line) {
    // The output is closed first, because std::exit does not unwind the callers' locals.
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

// Offline no callback reaches the clock, so after StartMusic this stays at the starting row.
MusicPosition LivePosition() {
    if (!player || !player->started) return {0, 0};
    int64_t audible = player->clock.Audible(static_cast<int64_t>(SDL_GetPerformanceCounter()));
    return player->stream->Positions().At(audible);
}

void OpenOutput() {
    // SDL cannot tell how late a sound server plays what it is given; the
    // server itself can, so it is spoken to directly when there is one.
    const char* driver = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    // A hint naming another driver skips the server and goes straight to SDL.
    if (!driver || std::strcmp(driver, "pulseaudio") == 0) player->output = OpenServerOutput(FillAudio, player.get());
    if (!player->output) player->output = OpenSdlOutput(FillAudio, player.get());
    if (!player->output) Fail(kMusicOutputFailed);
}

}  // namespace

void InitMusic() {
    if (!LibraryVersionAccepted(openmpt_get_library_version(), OPENMPT_API_VERSION))
        FailWith(WrongVersionLine(OPENMPT_API_VERSION).c_str());

    player = std::make_unique<LivePlayer>();
    // The output opens before the stream exists; this works because no sound is requested until
    // StartMusic calls Play.
    if (!offline_mode) OpenOutput();

    int error = kMusicOk;
    ModulePtr module = LoadModule(kModuleFile, &error);
    if (!module) Fail(error);
    player->stream = std::make_unique<ModuleStream>(std::move(module));
    music_module = player->stream->Handle();
}

void StartMusic(int order) {
    if (!player || !player->stream) return;
    // Offline there is no output, and so no request to keep out.
    AudioOutput* output = player->output.get();
    // The callback uses both stream and clock, so it is held off until both are back at frame 0.
    if (output) output->Lock();
    player->stream->Start(order);
    player->clock.Reset();
    player->started = true;
    if (output) {
        // Play may wait for replies handled on the output's thread, so the lock must be released
        // before it.
        output->Unlock();
        output->Play();
    }
}

int MusicOrder() { return position_source ? position_source->Order() : LivePosition().order; }

int MusicRow() { return position_source ? position_source->Row() : LivePosition().row; }

int MusicUnderflows() { return player && player->output ? player->output->Underflows() : -1; }

void ReleaseMusic() {
    player.reset();
    music_module = nullptr;
}

void SetMusicPositionSource(MusicPositionSource* source) { position_source = source; }

void SetMusicOffline(bool offline) { offline_mode = offline; }
