/*
 * Turns the archive linked into the program into files on disk, reporting failure on stderr. Exit
 * code 2 means wrong arguments, 1 a failed read or write, 0 success.
 */
#include "data/data_program.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/archive.h"
#include "data/embedded_archive.h"
#include "data/extract.h"

int RunDataProgram(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], "-o") != 0) {
        std::fprintf(stderr, "usage: Tarnwick.dat -o  (writes the show's data files into the current folder)\n");
        return 2;
    }
    std::vector<ArchiveEntry> entries;
    std::string error;
    // The order matters: extraction starts only if ReadArchive accepted the whole archive.
    if (!ReadArchive(EmbeddedArchive(), EmbeddedArchiveSize(), entries, error) ||
        !ExtractEntries(".", entries, error)) {
        std::fprintf(stderr, "Tarnwick.dat: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
