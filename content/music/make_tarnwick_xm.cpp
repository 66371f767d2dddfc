// Writes "tarnwick.xm" to the path given: the build's step that makes the music.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tarnwick_song.h"
#include "xm_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_tarnwick_xm OUTPUT.xm\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    // Composing and encoding finish before the output is opened, so a failure here leaves an
    // existing file untouched.
    if (!WriteXmFile(ComposeTarnwick(), bytes, error)) {
        std::fprintf(stderr, "make_tarnwick_xm: %s\n", error.c_str());
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Tested after close, since buffered bytes may only reach the disk then. A failed open or
    // write also shows here, because the stream keeps its error state.
    if (!out) {
        std::fprintf(stderr, "make_tarnwick_xm: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
