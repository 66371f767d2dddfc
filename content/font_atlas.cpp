#include "content/font_atlas.h"

#include <algorithm>

namespace {

constexpr int kBaseline = 24;  // rows from the top of a cell
constexpr int kStartSize = 26;

}  // namespace

Canvas FontAtlas(const Font& font) {
    Canvas atlas(kAtlasSize, kAtlasSize);
    const int inner = kAtlasCell / 2;
    for (int code = 33; code < 127; ++code) {
        Glyph g = font.Render(static_cast<uint32_t>(code), kStartSize);
        // A few wide glyphs (W, M, @) only fit a smaller size.
        for (int size = kStartSize - 1; g.bitmap.width > inner && size > 8; --size)
            g = font.Render(static_cast<uint32_t>(code), size);
        int left = (code % 16) * kAtlasCell + (kAtlasCell - g.bitmap.width) / 2;
        int top = (code / 16) * kAtlasCell + std::max(1, std::min(kBaseline - g.top, kAtlasCell - 1 - g.bitmap.height));
        for (int y = 0; y < g.bitmap.height; ++y)
            for (int x = 0; x < g.bitmap.width; ++x) {
                float v = g.bitmap.At(x, y);
                atlas.At(left + x, top + y) = {v, v, v};
            }
    }
    return atlas;
}
