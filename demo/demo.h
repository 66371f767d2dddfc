#pragma once
// The show's side of the contract with the shell, and the loads InitDemo makes.
#include "contract/show.h"
#include "gfx/bmp_reader.h"

// The show's final end: the music released and the unpacked files deleted.
void FinishShow();

// The 28 plain textures; true when at least one slot was loaded.
bool LoadSceneTextures();
// The BMP at `path`, or null without a message when the file does not open.
// The receiver frees the pixels, then the record.
BmpImage* LoadBitmapFile(const char* path);
// The eight pictures and the font; always 0.
int LoadPictureTextures();
