/*
 * Turns characters into coverage masks with FreeType. Open loads the library and one face and must
 * succeed before Render or RenderLine, which use face_ unchecked. RenderLine calls Render for each
 * byte, moves a pen along, then stamps the glyphs into a mask cut to their common box. Both are
 * const yet change the shared face's size and glyph slot, so two threads must not use one Font
 * together.
 */
#include "content/glyphs.h"

#include <algorithm>
#include <climits>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

// The face goes first, because closing the library also destroys its faces.
Font::~Font() {
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool Font::Open(const std::string& path, std::string& error) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        error = "cannot start FreeType";
        return false;
    }
    // Stored before the face is opened, so the destructor frees the library if that fails.
    library_ = library;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        error = "cannot open font " + path;
        return false;
    }
    face_ = face;
    return true;
}

Glyph Font::Render(uint32_t code, int pixel_size) const {
    FT_Face face = static_cast<FT_Face>(face_);
    Glyph g;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size));
    // A failed load yields an empty glyph with no advance.
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return g;
    const FT_Bitmap& bm = face->glyph->bitmap;
    g.bitmap = Mask(static_cast<int>(bm.width), static_cast<int>(bm.rows));
    // Rows are pitch bytes apart, which can be more than the width.
    for (int y = 0; y < g.bitmap.height; ++y)
        for (int x = 0; x < g.bitmap.width; ++x)
            g.bitmap.At(x, y) = bm.buffer[y * bm.pitch + x] / 255.0f;
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    // Advances are in 1/64 pixel: 640 becomes 10.
    g.advance = static_cast<int>(face->glyph->advance.x >> 6);
    return g;
}

Mask Font::RenderLine(const std::string& text, int pixel_size, int tracking) const {
    FT_Face face = static_cast<FT_Face>(face_);
    struct Placed {
        Glyph glyph;
        int x, y;
    };
    std::vector<Placed> placed;
    int pen = 0;
    FT_UInt previous = 0;
    int min_x = INT_MAX, min_y = INT_MAX, max_x = INT_MIN, max_y = INT_MIN;
    for (unsigned char c : text) {
        // Kerning is scaled to the current size, so the size is set before it is asked for.
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size));
        FT_UInt index = FT_Get_Char_Index(face, c);
        if (previous && FT_HAS_KERNING(face)) {
            FT_Vector k;
            FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &k);
            pen += static_cast<int>(k.x >> 6);
        }
        previous = index;
        Glyph g = Render(c, pixel_size);
        int x = pen + g.left, y = -g.top;
        // Blank glyphs such as a space move the pen but leave the ink box alone.
        if (g.bitmap.width > 0) {
            min_x = std::min(min_x, x);
            min_y = std::min(min_y, y);
            max_x = std::max(max_x, x + g.bitmap.width);
            max_y = std::max(max_y, y + g.bitmap.height);
        }
        pen += g.advance + tracking;
        placed.push_back({std::move(g), x, y});
    }
    // Without ink the box was never set, and its size would overflow.
    if (min_x > max_x) return Mask(0, 0);
    Mask line(max_x - min_x, max_y - min_y);
    for (const Placed& p : placed) line.Stamp(p.glyph.bitmap, p.x - min_x, p.y - min_y);
    return line;
}
