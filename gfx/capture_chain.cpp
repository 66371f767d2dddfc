#include "gfx/capture_chain.h"

#include <algorithm>

namespace {

// Each square row is the area average of the one or two rows it covers,
// rounded down as the mipmap builder rounds.
void StretchCaptureRows(const uint8_t* rows, uint8_t* square) {
    constexpr int kRowBytes = kCaptureWidth * 3;
    for (int y = 0; y < kCaptureSide; ++y) {
        const int from = y * kCaptureHeight;
        const int first = from / kCaptureSide;
        const int first_weight = std::min(kCaptureHeight, (first + 1) * kCaptureSide - from);
        const int second_weight = kCaptureHeight - first_weight;
        const uint8_t* a = rows + first * kRowBytes;
        const uint8_t* b = second_weight > 0 ? a + kRowBytes : a;
        uint8_t* out = square + y * kRowBytes;
        for (int i = 0; i < kRowBytes; ++i)
            out[i] = static_cast<uint8_t>((first_weight * a[i] + second_weight * b[i]) / kCaptureHeight);
    }
}

// The next level down: each texel the rounded mean of the four it replaces.
void HalveSquare(const uint8_t* level, int side, uint8_t* half) {
    const int row = side * 3, half_side = side / 2;
    for (int y = 0; y < half_side; ++y) {
        for (int x = 0; x < half_side; ++x) {
            for (int c = 0; c < 3; ++c) {
                const uint8_t* t = level + 2 * y * row + 2 * x * 3 + c;
                half[(y * half_side + x) * 3 + c] = static_cast<uint8_t>((t[0] + t[3] + t[row] + t[row + 3] + 2) / 4);
            }
        }
    }
}

}  // namespace

void BuildCaptureChain(const uint8_t* rows, uint8_t* chain) {
    StretchCaptureRows(rows, chain);
    uint8_t* level = chain;
    for (int side = kCaptureSide; side > 1; side /= 2) {
        uint8_t* next = level + size_t(side) * side * 3;
        HalveSquare(level, side, next);
        level = next;
    }
}
