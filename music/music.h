#pragma once
// The music player: the show's module, its start at a given order, and the
// position that every scene of the show is keyed to.

// The loaded module; null when none is loaded.
extern void* music_module;

// Opens the audio device and loads "tarnwick.xm". On any failure it writes one
// line to standard output and ends the process with exit code 1.
void InitMusic();
// Starts playback and moves it to `order`, so the first audible row is order:0.
void StartMusic(int order);
// The order and row audible now (or those of the position source set below).
int MusicOrder();
int MusicRow();
// How often the audio device reported running out of sound since InitMusic;
// -1 where it reports nothing, and when no device is open.
int MusicUnderflows();
// Stops the device and frees the module; harmless when nothing was started.
void ReleaseMusic();
// The text of an error code of the old sound library's table; "Unknown error"
// for any code not listed.
const char* MusicErrorText(int code);

// The one seam through which tests and the capture tool put the show at any
// position: while a source is set, MusicOrder and MusicRow answer from it.
class MusicPositionSource {
public:
    virtual ~MusicPositionSource() = default;
    virtual int Order() const = 0;
    virtual int Row() const = 0;
};
// Null returns to the live player.
void SetMusicPositionSource(MusicPositionSource* source);

// With `offline` set, InitMusic loads and checks the module but opens no audio
// device and StartMusic plays nothing: the show is then timed by a position
// source, as in a capture that renders the module itself. Set before InitMusic.
void SetMusicOffline(bool offline);
