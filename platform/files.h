#pragma once
// File deletion with the letter-case rule of the show's original file system:
// the name is matched without regard to case inside its folder, so deleting
// "Tarnwick.xm" removes "tarnwick.xm". False when nothing was deleted.
bool DeleteFileA(const char* path);
