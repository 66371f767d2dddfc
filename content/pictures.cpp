/*
 * Draws the show's still pictures by layering shapes and text on a canvas, so later calls cover
 * earlier ones. Shapes are distance functions, negative inside, which PaintShape turns into
 * soft-edged coverage; text is a mask that FitLine sizes to a box, and positions are then worked
 * out from the size it came out at. The pictures that need a cut-out also gather a silhouette mask
 * while painting and return it beside the colours. Details lying wholly inside a shape already
 * gathered pass null for it.
 */
#include "content/pictures.h"

#include <algorithm>
#include <cmath>

#include "content/patterns.h"

namespace {

constexpr float kPi = 3.14159265359f;

// The largest size at which `text` fits the box, tried from the top down.
Mask FitLine(const Font& font, const std::string& text, int max_width, int max_height, int tracking = 0) {
    // Tries every size from twice the height limit down to 7 and returns the first that fits both
    // limits. The fallback at size 6 is returned even if it is still too large.
    for (int size = max_height * 2; size > 6; --size) {
        Mask line = font.RenderLine(text, size, tracking);
        if (line.width <= max_width && line.height <= max_height) return line;
    }
    return font.RenderLine(text, 6, tracking);
}

// The colour function gets coordinates inside the mask, not on the canvas, so gradients can divide
// y by the mask's own height.
template <typename F>
void PaintMask(Canvas& c, const Mask& m, int left, int top, F color) {
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) c.Paint(left + x, top + y, color(x, y), m.At(x, y));
}

// Taller letters fill the open band better than a wider word could.
Mask StretchY(const Mask& m, float factor) {
    Mask out(m.width, static_cast<int>(m.height * factor));
    for (int y = 0; y < out.height; ++y) {
        // Maps the centre of an output row back to the source. With a factor of 1.6, row 0 lands
        // at -0.19 and blends rows -1 and 0, so Sample is also asked for rows just outside the
        // mask.
        float sy = (y + 0.5f) / factor - 0.5f;
        int y0 = static_cast<int>(std::floor(sy));
        float t = sy - y0;
        for (int x = 0; x < m.width; ++x) out.At(x, y) = m.Sample(x, y0) * (1 - t) + m.Sample(x, y0 + 1) * t;
    }
    return out;
}

void AddToMask(Mask& target, const Mask& m, int left, int top) { target.Stamp(m, left, top); }

// Tests each pixel at its centre. The silhouette may be null, and it receives the same coverage as
// the canvas, so both have the same soft edge.
template <typename F>
void PaintShape(Canvas& c, Mask* silhouette, F distance, Rgb color) {
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            float cov = Coverage(distance(x + 0.5f, y + 0.5f));
            if (cov <= 0) continue;
            c.Paint(x, y, color, cov);
            if (silhouette) silhouette->Max(x, y, cov);
        }
}

float RoundedBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
    // The box is shrunk by r and the distance then reduced by r, which rounds the corners while hw
    // and hh stay the outer half sizes. r should not exceed either of them.
    float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Regular polygon with `sides` corners, the first one straight up.
float Polygon(float x, float y, float cx, float cy, float radius, int sides) {
    float a = std::atan2(x - cx, -(y - cy));
    float sector = 2 * kPi / sides;
    // Folds the angle into one sector so that a single side stands for all. Adding three half
    // turns keeps the fmod argument positive, since atan2 goes down to minus pi.
    float local = std::fmod(a + kPi * 3 + sector / 2, sector) - sector / 2;
    // radius reaches to the corners, and the sides are nearer: a triangle of radius 84 has its
    // sides 42 from the centre.
    float apothem = radius * std::cos(kPi / sides);
    return std::hypot(x - cx, y - cy) * std::cos(local) - apothem;
}

// Turns a filled shape into its outline, half_width to either side of the edge.
float Ring(float d, float half_width) { return std::fabs(d) - half_width; }

// A horizontal rule with a diamond in its middle.
void Rule(Canvas& c, Mask& silhouette, float y, float x0, float x1, Rgb color) {
    float mid = (x0 + x1) / 2;
    PaintShape(c, &silhouette, [&](float px, float py) {
        // Here max intersects shapes and min joins them. The second max cuts the line within 14
        // pixels of the middle, leaving 7 clear on each side of the diamond's points.
        float line = std::max(std::fabs(py - y) - 1.0f, std::max(x0 - px, px - x1));
        line = std::max(line, 14.0f - std::fabs(px - mid));
        float diamond = (std::fabs(px - mid) + std::fabs(py - y)) - 7.0f;
        return std::min(line, diamond);
    }, color);
}

// The silhouette grown a little so glows and JPEG edges stay inside it.
Mask Hull(const Mask& ink, int radius) { return Dilate(ink, radius); }

// Multiplying by the hull stops the glow at the silhouette's edge. Call it once the ink is
// complete, since only what is in the ink gives off light.
void ApplyGlow(Canvas& c, const Mask& ink, const Mask& hull, int radius, Rgb color) {
    Mask glow = Blur(ink, radius);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) c.Add(x, y, color * (glow.At(x, y) * hull.At(x, y)));
}

}  // namespace

MaskedPicture TitleLogo(const Fonts& fonts) {
    constexpr int size = 512;
    Canvas c(size, size);
    Mask ink(size, size);

    // The height limit applies before stretching, so a fitted word is at most 240 pixels tall. It
    // is centred on row 236, and everything below it is placed from its real height.
    Mask word = StretchY(FitLine(fonts.bold, "Tarnwick", 460, 150, 3), 1.6f);
    int left = (size - word.width) / 2, top = 236 - word.height / 2;
    Mask edge = Dilate(word, 2);
    // The widened word goes down first and the word itself over it, leaving a bright rim.
    PaintMask(c, edge, left, top, [](int, int) { return Ember(0.95f); });
    PaintMask(c, word, left, top, [&](int, int y) {
        float t = 1.0f - static_cast<float>(y) / word.height;
        Rgb fill = Ember(0.35f + 0.6f * t);
        // Darkens two rows in every eight over the lower part. In a word 200 rows tall the cuts
        // start after row 110, so rows 112 and 113 are the first.
        bool cut = y > word.height * 0.55f && (y % 8) < 2;
        return cut ? fill * 0.25f : fill;
    });
    AddToMask(ink, edge, left, top);

    Mask tag = FitLine(fonts.mono, "A  SHOW  IN  REAL  TIME", 360, 18, 1);
    int tag_top = top + word.height + 22;
    PaintMask(c, tag, (size - tag.width) / 2, tag_top, [](int, int) { return Ember(0.7f); });
    AddToMask(ink, tag, (size - tag.width) / 2, tag_top);

    Rule(c, ink, static_cast<float>(top - 22), 40, size - 40, Ember(0.8f));
    Rule(c, ink, static_cast<float>(tag_top + tag.height + 18), 40, size - 40, Ember(0.8f));

    // Taken after the word, tagline and both rules are in the ink, or the missing ones would be
    // cut off. The hull, not the ink, is returned, so the glow is kept.
    Mask hull = Hull(ink, 4);
    ApplyGlow(c, ink, hull, 3, Rgb{0.35f, 0.02f, 0.0f});
    return {c, hull};
}

Canvas ReadyScreen(const Fonts& fonts) {
    constexpr int size = 512;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // dy is scaled to a quarter of the size, so the light fades twice as fast vertically:
            // halfway along the edge of the middle band it is at 0.65, and in the corners the
            // clamp holds it at 0.
            float dx = (x - size / 2.0f) / (size / 2.0f), dy = (y - size / 2.0f) / (size / 4.0f);
            float vignette = Clamp01(1.0f - 0.35f * (dx * dx + dy * dy));
            float scan = (y % 3 == 2) ? 0.6f : 1.0f;
            c.At(x, y) = Rgb{0.16f, 0.015f, 0.01f} * (vignette * scan);
        }
    // The screen's frame, just inside the rows the letterbox leaves open.
    PaintShape(c, nullptr, [](float x, float y) {
        return Ring(RoundedBox(x, y, 256, 256, 236, 116, 18), 2.0f);
    }, Ember(0.6f));

    const char* lines[] = {"TARNWICK REALTIME SYSTEM", "MEMORY CHECK ...... OK", "", "READY."};
    Mask text(size, size);
    int y = 168;
    for (const char* line : lines) {
        // An empty string draws nothing but still moves down a line. Other lines are placed by
        // their bottom edge, at y + 22.
        if (*line) {
            Mask m = fonts.mono.RenderLine(line, 26);
            text.Stamp(m, 44, y + 22 - m.height);
        }
        y += 38;
    }
    // After four lines y is 320, so the cursor block fills rows 316 to 341. It goes into the text
    // mask before the blur so that it glows like the letters.
    for (int cy = y; cy < y + 26; ++cy)
        for (int cx = 44; cx < 62; ++cx) text.Max(cx, cy - 4, 1.0f);
    Mask glow = Blur(text, 3);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            c.Add(px, py, Rgb{0.5f, 0.03f, 0.0f} * glow.At(px, py));
            c.Paint(px, py, Ember(0.92f), text.At(px, py));
        }
    return c;
}

MaskedPicture Emblem(const Fonts& fonts) {
    constexpr int size = 256;
    constexpr float mid = size / 2.0f;
    Canvas c(size, size);
    Mask ink(size, size);
    // Only this disc enters the silhouette; the rings, ticks, triangle and text all lie inside it.
    PaintShape(c, &ink, [&](float x, float y) { return std::hypot(x - mid, y - mid) - 118; }, Ember(0.12f));
    PaintShape(c, nullptr, [&](float x, float y) { return Ring(std::hypot(x - mid, y - mid) - 114, 2.5f); }, Ember(0.95f));
    PaintShape(c, nullptr, [&](float x, float y) { return Ring(std::hypot(x - mid, y - mid) - 98, 1.2f); }, Ember(0.7f));
    PaintShape(c, nullptr, [&](float x, float y) {
        float r = std::hypot(x - mid, y - mid);
        float a = std::atan2(y - mid, x - mid);
        float sector = 2 * kPi / 36;
        // The remainder is the angle to the nearest of 36 ticks. Multiplying by r turns it into
        // pixels, so a tick is equally wide along its length and does not flare outwards.
        float along = std::fabs(std::remainder(a, sector)) * r;
        // Ticks run from radius 101 to 111, between the two rings.
        return std::max(along - 1.2f, std::fabs(r - 106) - 5);
    }, Ember(0.55f));
    PaintShape(c, nullptr, [&](float x, float y) { return Ring(Polygon(x, y, mid, mid + 4, 84, 3), 1.5f); },
               Ember(0.45f));
    Mask number = FitLine(fonts.bold, "779", 130, 70, 1);
    int left = static_cast<int>(mid) - number.width / 2, top = static_cast<int>(mid) - number.height / 2 + 10;
    PaintMask(c, number, left, top, [&](int, int y) { return Ember(1.0f - 0.4f * y / number.height); });
    Mask label = FitLine(fonts.mono, "TWK", 40, 12, 2);
    PaintMask(c, label, static_cast<int>(mid) - label.width / 2, 64, [](int, int) { return Ember(0.8f); });
    return {c, ink};
}

MaskedPicture GroupLogo(const Fonts& fonts) {
    constexpr int size = 256;
    constexpr float mid = size / 2.0f;
    Canvas c(size, size);
    Mask ink(size, size);
    // The hexagon sits above the middle to leave room for the name below it.
    const float cy = 104;
    PaintShape(c, &ink, [&](float x, float y) { return Polygon(x, y, mid, cy, 96, 6); }, Ember(0.1f));
    PaintShape(c, nullptr, [&](float x, float y) { return Ring(Polygon(x, y, mid, cy, 92, 6), 2.5f); }, Ember(0.95f));
    PaintShape(c, nullptr, [&](float x, float y) { return Ring(Polygon(x, y, mid, cy, 78, 6), 1.0f); }, Ember(0.6f));
    Mask letters = FitLine(fonts.bold, "KV", 110, 80, -4);
    int left = static_cast<int>(mid) - letters.width / 2, top = static_cast<int>(cy) - letters.height / 2;
    PaintMask(c, letters, left, top, [&](int, int y) {
        Rgb fill = Ember(1.0f - 0.45f * y / letters.height);
        return (y % 6) < 2 && y > letters.height / 2 ? fill * 0.3f : fill;
    });
    Mask name = FitLine(fonts.mono, "KILNVALE", 200, 26, 6);
    int name_top = 216 - name.height / 2;
    Mask name_edge = Dilate(name, 1);
    PaintMask(c, name_edge, (size - name.width) / 2, name_top, [](int, int) { return Ember(0.85f); });
    // The name lies outside the hexagon, so it needs its own patch of silhouette, 3 pixels wider
    // than its outline.
    ink.Stamp(Hull(name_edge, 3), (size - name.width) / 2, name_top);
    return {c, ink};
}

MaskedPicture CreditCard(const Fonts& fonts, const std::string& role, const std::string& handle) {
    constexpr int size = 256;
    constexpr float mid = size / 2.0f;
    Canvas c(size, size);
    Mask ink(size, size);
    const float cy = 128, hw = 118, hh = 64;
    // PaintShape takes a single colour, so the card's fill has its own loop: the tone falls from
    // 0.16 at the top to 0.06 at the bottom.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float cov = Coverage(RoundedBox(x + 0.5f, y + 0.5f, mid, cy, hw, hh, 10));
            if (cov <= 0) continue;
            float t = 0.16f - 0.1f * (y - (cy - hh)) / (2 * hh);
            c.Paint(x, y, Ember(t), cov);
            ink.Max(x, y, cov);
        }
    PaintShape(c, nullptr, [&](float x, float y) { return Ring(RoundedBox(x, y, mid, cy, hw - 5, hh - 5, 7), 1.2f); },
               Ember(0.75f));
    // Longer texts come out smaller instead of running over the card, as far down as FitLine goes.
    Mask label = FitLine(fonts.mono, role, 180, 16, 5);
    int label_top = static_cast<int>(cy - hh) + 22;
    PaintMask(c, label, static_cast<int>(mid) - label.width / 2, label_top, [](int, int) { return Ember(0.8f); });
    PaintShape(c, nullptr, [&](float x, float y) {
        // The rule is centred on row 114, 2 pixels thick and 120 long. It hangs from the label's
        // top, so its place is the same for every role.
        return std::max(std::fabs(y - (label_top + 28.0f)) - 1.0f, std::fabs(x - mid) - 60);
    }, Ember(0.6f));
    Mask name = FitLine(fonts.bold, handle, 200, 44, 1);
    // Centred on row 154, so a name at the full 44 pixels starts at row 132, clear of the rule.
    int name_top = static_cast<int>(cy) + 26 - name.height / 2;
    PaintMask(c, name, static_cast<int>(mid) - name.width / 2, name_top,
              [&](int, int y) { return Ember(1.0f - 0.35f * y / name.height); });
    return {c, ink};
}
