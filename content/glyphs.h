#pragma once
// Text through FreeType: single glyphs and whole lines as coverage masks.
#include <cstdint>
#include <string>

#include "content/canvas.h"

struct Glyph {
    Mask bitmap{0, 0};
    int left = 0;     // from the pen to the bitmap's left column
    int top = 0;      // from the baseline up to the bitmap's top row
    int advance = 0;  // pen step in whole pixels
};

class Font {
public:
    Font() = default;
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool Open(const std::string& path, std::string& error);
    Glyph Render(uint32_t code, int pixel_size) const;
    // One line, cropped to its ink; `tracking` adds pixels between letters.
    Mask RenderLine(const std::string& text, int pixel_size, int tracking = 0) const;

private:
    void* library_ = nullptr;
    void* face_ = nullptr;
};
