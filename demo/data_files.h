#pragma once
// The files the data program leaves for the show, and their removal.
#include "demo/assets.h"

// One BMP per SceneTextures slot; several slots share a file.
extern const char* const kScenePaths[kSceneTextureCount];
// PictureTextures 0 to 7.
constexpr int kPictureFileCount = 8;
extern const char* const kPicturePaths[kPictureFileCount];
extern const char* const kFontPath;
extern const char* const kModelPath;

// Deletes the module, the model and its texture map, then every picture of the
// two tables from "textures" and the folder itself when nothing else is left
// in it. Names match whatever their letter case; missing files are no error.
void DeleteUnpackedFiles();
