// Writes the programs' icon as a PNG and as a Windows icon, and the page's
// small one for a browser's tab.
// Usage: make_icon <icon.png> <icon.ico> <page-icon.png>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "content/icon.h"

namespace {
constexpr int kPngSize = 256;
// A tab shows 16 CSS pixels, 48 device pixels at the densest screens; every
// byte of the page is waited for before the show.
constexpr int kPageSize = 48;
// What Windows picks from for its lists, task bar and desktop.
constexpr int kIcoSizes[] = {16, 24, 32, 48, 64, 128};
}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_icon <icon.png> <icon.ico> <page-icon.png>\n");
        return 2;
    }
    std::string error;
    if (!WritePng(argv[1], IconPicture(kPngSize), error) || !WritePng(argv[3], IconPicture(kPageSize), error)) {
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
