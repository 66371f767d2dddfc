// The packer: builds the data program's archive from name=file pairs, in the
// order given, so the same files always give the same bytes.
// Usage: tarnwick_pack <archive> <name>=<file>...
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/archive.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tarnwick_pack <archive> <name>=<file>...\n");
        return 2;
    }
    std::vector<ArchiveEntry> entries;
    // All inputs are read into memory before any output is opened, so a bad argument or unreadable
    // file leaves an existing archive untouched.
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        // Splits at the first equals sign, so the file's path may contain more of them: "a=b=c"
        // stores file "b=c" as "a". Without one, name becomes the whole argument and the next test
        // refuses it.
        size_t eq = arg.find('=');
        std::string name = arg.substr(0, eq);
        if (eq == std::string::npos || !IsSafeEntryName(name)) {
            std::fprintf(stderr, "tarnwick_pack: bad entry \"%s\"\n", argv[i]);
            return 2;
        }
        std::ifstream in(arg.substr(eq + 1), std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "tarnwick_pack: cannot read %s\n", arg.substr(eq + 1).c_str());
            return 1;
        }
        entries.push_back({name, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})});
    }
    std::vector<uint8_t> archive = PackArchive(entries);
    // Written beside the target and renamed at the end, so a failed write does not leave a
    // half-written archive under the real name.
    std::string temp = std::string(argv[1]) + ".partial";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
    out.close();
    // Tested after close, because buffered bytes may fail to reach the disk only then.
    if (!out || std::rename(temp.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "tarnwick_pack: cannot write %s\n", argv[1]);
        std::remove(temp.c_str());
        return 1;
    }
    return 0;
}
