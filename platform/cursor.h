#pragma once
// The mouse cursor's display counter: shown while it is 0 or more.
int ShowCursor(bool show);
