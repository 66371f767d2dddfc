#pragma once
// Inside gfx/ only: what the texture loaders in rv_texture.cpp and
// rv_texture_env_and_target.cpp share.
#include <GL/gl.h>

#include <string>

#include "gfx/rv_texture.h"

std::string Lowercase(const char* text);
// A copy that stays valid until the process ends: `path` is an object's
// identity, so a copy is never reused or released while the show runs.
char* KeepPathCopy(const std::string& text);

// The picture at `path` as a new texture of `texture`, bound: `set_up` runs
// before the mipmaps are built; a JPEG's filters are set after them. False,
// with no texture made, after the failure's behaviour (an unreadable file ends
// the process). Only the BMP load records the size.
bool LoadBmpTexture(RvTexture* texture, const char* path, void (*set_up)());
bool LoadJpegTexture(RvTexture* texture, const char* path, void (*set_up)(), GLint min_filter, GLint mag_filter);

void SetFilters(GLint min_filter, GLint mag_filter);
void SetClamp();
void SetSphereMapGeneration();
