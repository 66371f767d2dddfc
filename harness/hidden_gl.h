#pragma once
// A hidden window's OpenGL compatibility context, current once made: 8 bits
// a colour, a 16-bit depth buffer, double-buffered. On the X display when
// there is one, else on SDL's offscreen driver; no sound is opened.
#include <string>

class HiddenGl {
public:
    HiddenGl(const char* title, int width, int height);
    ~HiddenGl();
    HiddenGl(const HiddenGl&) = delete;
    HiddenGl& operator=(const HiddenGl&) = delete;

    bool ok() const { return context_ != nullptr; }
    const std::string& error() const { return error_; }
    void Swap();

private:
    void* window_ = nullptr;
    void* context_ = nullptr;
    std::string error_;
};
