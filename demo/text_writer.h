#pragma once
// The text writer over the 16 x 16 font atlas.

// Draws `text` from the pen position (x, y, z) with the bound texture and the
// caller's colour and blending; '|' starts a new line.
void DrawText(const char* text, float x, float y, float z);
// Draws `text` at height y split apart by `spread`; returns the new spread.
float DrawSplitText(const char* text, float y, float spread);
