#pragma once
// Display gamma: three tables (red, green, blue) of 256 entries.
#include <cstdint>

// `device_context` from GetDC; the screen's sets the ramp of every window.
bool SetDeviceGammaRamp(void* device_context, const uint16_t ramp[3][256]);
