#pragma once
// The capture texture's levels as the mipmap builder has always made them of
// the 128 x 96 read: stretched to 128 x 128, then halved down to 1 x 1, RGB.
#include <cstddef>
#include <cstdint>

constexpr int kCaptureWidth = 128;
constexpr int kCaptureHeight = 96;
constexpr int kCaptureSide = 128;
constexpr size_t CaptureChainBytes(int side) {
    return side == 0 ? 0 : size_t(side) * side * 3 + CaptureChainBytes(side / 2);
}

// `rows`: kCaptureHeight rows of kCaptureWidth RGB texels, bottom first, tightly
// packed; `chain`: CaptureChainBytes(kCaptureSide) bytes, the levels from the
// largest down, each tightly packed.
void BuildCaptureChain(const uint8_t* rows, uint8_t* chain);
