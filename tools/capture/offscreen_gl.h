#pragma once
// A hidden GL window for the capture: on the X display when there is one,
// else through SDL's offscreen driver. No sound is opened.
#include <cstdint>
#include <string>
#include <vector>

class OffscreenGl {
public:
    // The show's 4:3 picture is centred in a frame of `width` x `height`.
    OffscreenGl(int width, int height);
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    bool ok() const { return context_ != nullptr; }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Later frames draw only the lower-left corner that the show copies into
    // its capture texture; frames that are not kept need nothing else.
    void DrawOnlyCaptureCorner(bool only);
    void Swap();
    // The frame as RGB rows, top row first.
    void ReadFrame(std::vector<uint8_t>* rgb);

private:
    void* window_ = nullptr;
    void* context_ = nullptr;
    int width_;
    int height_;
    std::string error_;
    std::vector<uint8_t> bottom_first_;
};
