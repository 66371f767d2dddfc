// Runs the show in the folder given as the first argument with the music held
// at the order given as the second, for a few frames. The show is expected to
// end the process itself; returning from here is a failure.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "demo/demo.h"
#include "demo_support.h"
#include "diag/display.h"
#include "music/music.h"
#include "support/gl_test_context.h"

int main(int argc, char** argv) {
    if (argc != 3 || chdir(argv[1]) != 0) return 2;
    GlTestContext gl;
    if (!gl.ok()) return 2;
    SetShowView(800, 600);
    FixedPosition position(34, 0);
    running = 1;
    if (!InitDemo()) return 3;
    position.Set(std::atoi(argv[2]), 0);
    for (int frame = 0; frame < 3; ++frame) DrawFrame();
    // The show went on; stop the player before its objects go away with the process.
    ReleaseMusic();
    return 4;
}
