#pragma once
// The loaders' one image type and their one decoder shape: bytes in, an image
// or a reason out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Tightly packed rows of RGB or RGBA bytes in the order the file stores them:
// BMP bottom row first, JPEG top row first, TGA in file order.
struct Image {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 3;  // 3 for RGB, 4 for RGBA
    std::vector<uint8_t> pixels;
};

// Why a decoder gave no image, and so what its loader does (ReportDecodeError).
struct DecodeError {
    enum class Then {
        kNothing,  // no error
        kQuiet,    // the loader goes on without a texture, saying nothing
        kBox,      // the BMP reader's box, owned by the focus window
        kTrace,    // one trace line naming the file
        kEnd,      // FatalError
    };
    Then then = Then::kNothing;
    std::string text;

    explicit operator bool() const { return then != Then::kNothing; }
};

using Decoder = DecodeError (*)(const uint8_t* data, size_t size, Image* image);
