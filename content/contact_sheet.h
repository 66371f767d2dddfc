#pragma once
// One picture of everything the generators made, for review: each picture
// scaled into a labelled tile, and a shaded view of the star.
#include <string>
#include <vector>

#include "content/glyphs.h"
#include "content/image_files.h"
#include "content/model3ds_writer.h"

struct SheetEntry {
    std::string label;
    RgbImage image;
};

RgbImage ContactSheet(const std::vector<SheetEntry>& entries, const Model3ds& star, const Font& label_font);
