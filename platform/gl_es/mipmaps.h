#pragma once
// The picture work of gluBuild2DMipmaps, on tightly packed bytes.
#include <cstdint>
#include <vector>

namespace gles {

// GLU's choice of size for a side: the power of two nearest to it, rounding
// up when the bit below the top one is set (3 -> 4, 5 -> 4, 6 -> 8).
int NearestPowerOfTwo(int side);

// `in` resampled to width x height, each output texel the area-weighted mean
// of the input texels under it.
std::vector<uint8_t> ScaleImage(const std::vector<uint8_t>& in, int in_width, int in_height, int components,
                                int width, int height);

// The next mipmap level: each texel the rounded mean of the two or four it
// replaces; a side of 1 stays 1.
std::vector<uint8_t> HalveImage(const std::vector<uint8_t>& in, int width, int height, int components);

}  // namespace gles
