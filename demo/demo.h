#pragma once
// The show's side of the contract with the shell, and the loads InitDemo makes.
#include "contract/show.h"
#include <GL/gl.h>

#include <optional>

#include "gfx/image.h"

// The show's final end: the music released and the unpacked files deleted.
void FinishShow();

// The 28 plain textures; true when at least one slot was loaded.
bool LoadSceneTextures();
// The BMP at `path`, or nothing without a message when the file cannot be
// read; a file that reads but cannot be used shows the BMP reader's box.
std::optional<Image> LoadBitmapFile(const char* path);
// A texture of the image's RGB rows as they are, without mipmaps, with one
// filter both ways; rows are read tightly packed.
GLuint UploadPlainTexture(const Image& image, GLint filter);
// The eight pictures and the font; always 0.
int LoadPictureTextures();
