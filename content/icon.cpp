#include "content/icon.h"

#include <algorithm>
#include <cmath>

#include "content/canvas.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kPoints = 5;
constexpr float kInnerRadius = 0.4f;  // of the outer, as the show's star model

// Signed distance, in units of the star's outer radius, from (x, y) to a
// five-pointed star centred on the origin with a point straight up:
// folded into one point's half wedge, it is the distance to that edge.
float StarDistance(float x, float y) {
    const float wedge = 2 * kPi / kPoints;
    float angle = std::atan2(x, -y);
    angle = std::fabs(std::remainder(angle, wedge));
    const float r = std::hypot(x, y);
    const float px = r * std::sin(angle), py = r * std::cos(angle);
    // The edge from the point (0, 1) to the inner corner at half the wedge.
    const float ax = 0, ay = 1;
    const float bx = kInnerRadius * std::sin(wedge / 2), by = kInnerRadius * std::cos(wedge / 2);
    const float ex = bx - ax, ey = by - ay;
    const float t = std::clamp(((px - ax) * ex + (py - ay) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    const float d = std::hypot(px - ax - t * ex, py - ay - t * ey);
    const bool inside = (px - ax) * ey - (py - ay) * ex > 0;
    return inside ? -d : d;
}

}  // namespace

RgbaImage IconPicture(int size) {
    const Rgb night{0.02f, 0.03f, 0.12f}, rim{0.25f, 0.35f, 0.8f};
    const Rgb gold{1.0f, 0.78f, 0.2f}, glow{1.0f, 0.95f, 0.7f};
    Canvas canvas(size, size);
    Mask alpha(size, size);
    const float half = size / 2.0f;
    const float disc = half - 0.5f, star = disc * 0.82f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - half, dy = y + 0.5f - half;
            const float r = std::hypot(dx, dy);
            alpha.At(x, y) = Coverage(r - disc);
            canvas.At(x, y) = Mix(night, rim, SmoothStep(disc * 0.6f, disc, r));
            const float d = StarDistance(dx / star, dy / star) * star;
            canvas.Paint(x, y, Mix(glow, gold, SmoothStep(0, star * 0.6f, r)), Coverage(d));
        }
    }
    RgbaImage image{size, size, {}};
    const std::vector<uint8_t> rgb = canvas.ToBytes();
    image.rgba.reserve(static_cast<size_t>(size) * size * 4);
    for (size_t i = 0; i < alpha.values.size(); ++i) {
        image.rgba.insert(image.rgba.end(), {rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]});
        image.rgba.push_back(static_cast<uint8_t>(std::lround(alpha.values[i] * 255)));
    }
    return image;
}
