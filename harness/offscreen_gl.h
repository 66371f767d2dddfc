#pragma once
// A hidden GL window of any size with the show's picture fitted into its
// frame, for the capture tool and the show's benchmark.
#include <cstdint>
#include <string>
#include <vector>

#include "harness/hidden_gl.h"

class OffscreenGl {
public:
    // The show's view is set for a frame of `width` x `height` (SetShowView).
    OffscreenGl(int width, int height);

    bool ok() const { return gl_.ok(); }
    const std::string& error() const { return gl_.error(); }
    int width() const { return width_; }
    int height() const { return height_; }

    void Swap();
    // The frame as RGB rows, top row first.
    void ReadFrame(std::vector<uint8_t>* rgb);

private:
    HiddenGl gl_;
    int width_;
    int height_;
    std::vector<uint8_t> bottom_first_;
};
