#pragma once
// File deletion with the letter-case rule of the show's original file system:
// the name is matched without regard to case inside its folder, so deleting
// "Tarnwick.xm" removes "tarnwick.xm". False when nothing was deleted.
#ifdef _WIN32
// The system's own: its file names already are that file system's.
extern "C" __declspec(dllimport) int __stdcall DeleteFileA(const char* path);
#else
bool DeleteFileA(const char* path);
#endif
