#pragma once
// The codes of MusicErrorText's table that this player reports.
enum MusicError {
    kMusicOk = 0,
    kMusicOutputFailed = 3,
    kMusicFileNotFound = 9,
    kMusicUnknownFormat = 10,
    kMusicLoadFailed = 11,
    kMusicOutOfMemory = 12,
};
