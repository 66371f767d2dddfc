#pragma once
// Helpers shared by the show's frame tests: position and clock sources, plain textures, and a fresh copy of the show's state.
#include <GL/gl.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "music/music.h"

// Puts the show at a fixed position until it goes out of scope.
class FixedPosition : public MusicPositionSource {
public:
    FixedPosition(int order, int row);
    ~FixedPosition() override;
    void Set(int order, int row) {
        order_ = order;
        row_ = row;
    }
    int Order() const override { return order_; }
    int Row() const override { return row_; }

private:
    int order_;
    int row_;
};

// A performance counter in milliseconds that the test moves by hand.
class ManualCounter {
public:
    ManualCounter();
    ~ManualCounter();
    int64_t now = 0;
};

// The clock, timeline values and fade alphas as at program start, with the
// clock's origin at counter 0 and 1000 ticks a second.
void ResetShowState();

// A texture of `width` x `height` RGB texels given row by row, the first row
// at t = 0; nearest filtering, so every texel reads back exactly.
GLuint MakeTexture(int width, int height, const std::vector<uint8_t>& rgb);
GLuint MakeSolidTexture(uint8_t red, uint8_t green, uint8_t blue);

// Writes a 24-bit BMP of one colour.
void WriteSolidBmp(const std::filesystem::path& path, int width, int height, uint8_t red,
                   uint8_t green, uint8_t blue);
