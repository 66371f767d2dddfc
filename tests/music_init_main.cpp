// Starts the music in the current directory as the show does and says where
// it plays; every failure ends inside InitMusic. With "--no-release" it ends
// through the normal exit while the music still plays.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "music/music.h"

int main(int argc, char** argv) {
    InitMusic();
    StartMusic(34);
    std::printf("playing %d %d\n", MusicOrder(), MusicRow());
    if (argc > 1 && std::strcmp(argv[1], "--no-release") == 0) {
        std::fflush(stdout);
        SDL_Delay(200);
        std::exit(0);
    }
    ReleaseMusic();
    return 0;
}
