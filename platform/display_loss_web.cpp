#include "platform/sdl_video.h"

// The page's canvas lasts as long as the page.
void EndOnLostDisplay() {}
