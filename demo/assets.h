#pragma once
// The show's global assets, constructed before the entry routine runs.
#include <GL/gl.h>
#include <GL/glu.h>

#include "gfx/rv_model3ds.h"
#include "gfx/rv_texture.h"

constexpr int kSceneTextureCount = 28;
constexpr int kPictureTextureCount = 12;

extern GLuint SceneTextures[kSceneTextureCount];
extern RvTexture CaptureTexture;
extern RvTexture PictureTextures[kPictureTextureCount];
extern RvTexture FontTexture;
extern RvModel3DS StarModel;
extern GLUquadric* SceneQuadric;
