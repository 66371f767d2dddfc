#pragma once
// The files the data program leaves for the show, and their removal.
#include "demo/assets.h"

// One BMP per SceneTextures slot; several slots share a file.
extern const char* const kScenePaths[kSceneTextureCount];
// The slots the acts draw with, named after their files; the other slots are
// loaded but never bound.
enum SceneSlot : int {
    kGridSlot = 2,
    kWhiteSlot = 5,
    kTex12Slot = 6,
    kTex9Slot = 11,
    kTex4Slot = 12,
    kTex1Slot = 13,
    kBlackSlot = 15,
    kCodeSlot = 18,
    kCodeMaskSlot = 19,
    kMusicSlot = 22,
    kMusicMaskSlot = 23,
    kGfxSlot = 24,
    kGfxMaskSlot = 25,
};

// PictureTextures 0 to 7.
constexpr int kPictureFileCount = 8;
extern const char* const kPicturePaths[kPictureFileCount];
enum PictureSlot : int {
    kKvLogo = 0,
    kKvLogoMask = 1,
    kTitleLogo = 2,
    kTitleMask = 3,
    kWallPicture = 4,
    kReadyPicture = 5,
    k779Logo = 6,
    k779Mask = 7,
};
extern const char* const kFontPath;
extern const char* const kModelPath;

// Deletes the module, the model and its texture map, then every picture of the
// two tables from "textures" and the folder itself when nothing else is left
// in it. Names match whatever their letter case; missing files are no error.
void DeleteUnpackedFiles();
