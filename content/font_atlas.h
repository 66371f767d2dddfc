#pragma once
// The text writer's atlas: 16 x 16 cells of white glyphs on black, code n in
// column n % 16 and row n / 16 from the top. Every glyph stays inside the
// middle half of its cell's width, because the writer overlaps neighbouring
// cells by half.
#include "content/canvas.h"
#include "content/glyphs.h"

constexpr int kAtlasCell = 32;
constexpr int kAtlasSize = 16 * kAtlasCell;

Canvas FontAtlas(const Font& font);
