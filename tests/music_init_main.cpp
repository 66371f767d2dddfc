// Starts the music in the current directory as the show does and says where
// it plays; every failure ends inside InitMusic.
#include <cstdio>

#include "music/music.h"

int main() {
    InitMusic();
    StartMusic(34);
    std::printf("playing %d %d\n", MusicOrder(), MusicRow());
    ReleaseMusic();
    return 0;
}
