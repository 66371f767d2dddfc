/*
 * Sets a gamma ramp on one window or on every window, as the device context decides, and succeeds
 * when at least one window took it.
 */
#include "platform/gamma.h"

#include "platform/sdl_video.h"

namespace {
struct Ramp {
    const uint16_t (*tables)[256];
    bool any_set;
};

void Apply(SDL_Window* window, void* user) {
    auto* ramp = static_cast<Ramp*>(user);
    // The flag is raised but not lowered here, so one window's failure does not hide another's
    // success.
    if (SDL_SetWindowGammaRamp(window, ramp->tables[0], ramp->tables[1], ramp->tables[2]) == 0) ramp->any_set = true;
}
}  // namespace

bool SetDeviceGammaRamp(void* device_context, const uint16_t ramp[3][256]) {
    Ramp apply{ramp, false};
    if (IsScreenDeviceContext(device_context)) {
        ForEachSdlWindow(Apply, &apply);
    } else if (void* window = WindowOfDeviceContext(device_context)) {
        Apply(SdlWindowOf(window), &apply);
    }
    return apply.any_set;
}
