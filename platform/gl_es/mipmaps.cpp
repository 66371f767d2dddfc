/*
 * Resizes byte images for a mipmap chain. NearestPowerOfTwo picks each side of the base level,
 * ScaleImage resamples to that size, and HalveImage makes each further level from the one before.
 * Rows are packed with no padding, and sides must be at least 1.
 */
#include "platform/gl_es/mipmaps.h"

#include <algorithm>
#include <cmath>

namespace gles {

int NearestPowerOfTwo(int side) {
    if (side <= 1) return 1;
    int power = 1;
    // Shifts down to the top two bits, which leave 2 or 3, while power counts the shifts. 5 ends
    // as 2 with power 2, giving 4; 100 ends as 3 with power 32, giving 128.
    while (side > 3) {
        side >>= 1;
        power <<= 1;
    }
    return side == 3 ? power * 4 : power * side;
}

std::vector<uint8_t> ScaleImage(const std::vector<uint8_t>& in, int in_width, int in_height, int components,
                                int width, int height) {
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * components);
    // Input texels per output texel. From 6 to 4 the step is 1.5, so output 0 takes all of texel 0
    // and half of texel 1, divided by an area of 1.5.
    const double step_x = static_cast<double>(in_width) / width, step_y = static_cast<double>(in_height) / height;
    // Enlarging, each output texel covers one input texel's area about its centre.
    const double half_x = in_width > width ? step_x / 2 : 0.5, half_y = in_height > height ? step_y / 2 : 0.5;
    std::vector<double> totals(components);
    for (int oy = 0; oy < height; ++oy) {
        const double centre_y = step_y * (oy + 0.5), low_y = centre_y - half_y, high_y = centre_y + half_y;
        for (int ox = 0; ox < width; ++ox) {
            const double centre_x = step_x * (ox + 0.5), low_x = centre_x - half_x, high_x = centre_x + half_x;
            std::fill(totals.begin(), totals.end(), 0.0);
            double area = 0;
            for (double y0 = std::floor(low_y); y0 < high_y; ++y0) {
                const double cover_y = std::min(high_y, y0 + 1) - std::max(low_y, y0);
                // When enlarging, the window can reach past the border, where the edge texel
                // stands in. From 3 to 4, output 0 spans -0.125 to 0.875, and both parts read
                // texel 0.
                const int iy = std::clamp(static_cast<int>(y0), 0, in_height - 1);
                for (double x0 = std::floor(low_x); x0 < high_x; ++x0) {
                    const double cover = cover_y * (std::min(high_x, x0 + 1) - std::max(low_x, x0));
                    const int ix = std::clamp(static_cast<int>(x0), 0, in_width - 1);
                    const uint8_t* texel = &in[(static_cast<size_t>(iy) * in_width + ix) * components];
                    for (int c = 0; c < components; ++c) totals[c] += texel[c] * cover;
                    area += cover;
                }
            }
            uint8_t* texel = &out[(static_cast<size_t>(oy) * width + ox) * components];
            // Adding 0.5 makes the cast round to nearest; the cap keeps a full 255 in range.
            for (int c = 0; c < components; ++c) texel[c] = static_cast<uint8_t>(std::min(255.0, totals[c] / area + 0.5));
        }
    }
    return out;
}

std::vector<uint8_t> HalveImage(const std::vector<uint8_t>& in, int width, int height, int components) {
    const int half_width = std::max(1, width / 2), half_height = std::max(1, height / 2);
    // Steps to the neighbour across each side; 0 where that side is already 1.
    const size_t dx = width > 1 ? static_cast<size_t>(components) : 0;
    const size_t dy = height > 1 ? static_cast<size_t>(width) * components : 0;
    // Texels averaged: 4, 2 when one side is already 1, or 1 for a 1 x 1 image, which is just
    // copied.
    const int count = (dx ? 2 : 1) * (dy ? 2 : 1);
    std::vector<uint8_t> out(static_cast<size_t>(half_width) * half_height * components);
    for (int y = 0; y < half_height; ++y) {
        for (int x = 0; x < half_width; ++x) {
            // Top left texel of the block. An odd side loses its last row or column: width 5
            // halves to 2 and reads columns 0 to 3.
            const size_t at = (static_cast<size_t>(y) * (dy ? 2 : 1) * width + static_cast<size_t>(x) * (dx ? 2 : 1)) *
                              components;
            for (int c = 0; c < components; ++c) {
                const uint8_t* t = &in[at + c];
                int sum = t[0];
                if (dx) sum += t[dx];
                if (dy) sum += t[dy];
                if (dx && dy) sum += t[dx + dy];
                // Adding half the count rounds to nearest: 1, 2, 2 and 2 sum to 7, and (7 + 2) / 4
                // gives 2.
                out[(static_cast<size_t>(y) * half_width + x) * components + c] =
                    static_cast<uint8_t>((sum + count / 2) / count);
            }
        }
    }
    return out;
}

}  // namespace gles
