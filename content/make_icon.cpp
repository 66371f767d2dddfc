// Writes the programs' icon as a PNG and as a Windows icon.
// Usage: make_icon <icon.png> <icon.ico>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "content/icon.h"

namespace {
constexpr int kPngSize = 256;
// What Windows picks from for its lists, task bar and desktop.
constexpr int kIcoSizes[] = {16, 24, 32, 48, 64, 128};
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icon <icon.png> <icon.ico>\n");
        return 2;
    }
    std::string error;
    if (!WritePng(argv[1], IconPicture(kPngSize), error)) {
        std::fprintf(stderr, "make_icon: %s\n", error.c_str());
        return 1;
    }
    std::vector<RgbaImage> images;
    for (int size : kIcoSizes) images.push_back(IconPicture(size));
    const std::vector<uint8_t> ico = IcoBytes(images);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(ico.data()), static_cast<std::streamsize>(ico.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
