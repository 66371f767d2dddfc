#pragma once
// Masked overlays and the white fade quads.
#include <GL/gl.h>

#include "gfx/rv_texture.h"

// The 1 x 1 square with its lower-left corner at (x, y, z): the frame is
// multiplied by the mask, then the logo is added.
void DrawMaskedLogo(RvTexture& logo, RvTexture& mask, float x, float y, float z);
// The same for two plain textures, the square's upper-left corner at (x, y, z).
void DrawMaskedQuad(GLuint texture, GLuint mask, float x, float y, float z);
// A full-screen additive quad at fade_in_alpha, which then rises by `step`.
void FadeInQuad(GLuint texture, float step);
// A full-screen additive quad at fade_out_alpha, which then falls by `step`.
void FadeOutQuad(GLuint texture, float step);
