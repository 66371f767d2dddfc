#pragma once
// The star: a textured core and twelve spikes along the corners of an
// icosahedron, each spike its own mesh so that the later ones swing on their
// own. Its tips reach kStarRadius from the origin.
#include "content/model3ds_writer.h"

constexpr float kStarRadius = 0.32f;
// The map as the model names it; the reader lowercases it to "tex9.jpg".
constexpr const char* kStarMapName = "Tex9.jpg";

Model3ds StarModel();
