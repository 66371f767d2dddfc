#include "platform/sdl_video.h"

// A Windows session keeps its display for as long as the process runs.
void EndOnLostDisplay() {}
