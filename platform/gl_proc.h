#pragma once
// GL entry points fetched by name; null when the driver lacks them.
void* GetGLProcAddress(const char* name);

// The bound texture's mipmap chain made from the width x height picture at
// (x, y) of the frame drawn so far, where the GL at hand can do it without
// the picture leaving it: the picture stretched to a width x width square
// (each row the area average of the rows it covers, rounded down), then halved
// level by level down to 1 x 1 (each texel the rounded mean of the four it
// replaces), RGB. width is a power of two at least height. False, having done
// nothing, where it cannot; the caller then reads the picture back.
bool CopyFrameToMipmaps(int x, int y, int width, int height);
