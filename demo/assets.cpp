#include "demo/assets.h"

GLuint SceneTextures[kSceneTextureCount] = {};
GLUquadric* SceneQuadric = nullptr;

// Definition order is construction order; destruction runs the other way.
RvTexture CaptureTexture;
RvTexture PictureTextures[kPictureTextureCount];
RvTexture FontTexture;
RvModel3DS StarModel;
