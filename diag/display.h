#pragma once
// Display helpers the show keeps at hand: a frame-rate caption, the show's
// projection, a pixel-exact 2D projection and the display gamma.
#include <cstdint>

// Counts frames over a span that restarts about once a second.
struct FpsCounter {
    bool started = false;
    float start = 0.0f;
    int frames = 0;
    // The rate over the current span; 0 when no time has passed in it yet.
    float Tick(float now);
};

// The newest window the shell made, for the frame-rate caption.
inline void* newest_window = nullptr;
// Shows "fps: N" as the caption of the newest demo window; returns the rate.
float ShowFpsInTitle(float now);

// The show's view of a `width` x `height` viewport: 45 degrees, the viewport's
// aspect, near 0.1, far 100; the modelview left as identity. The shell sets it
// for every window size, the capture and the tests for the 800 x 600 picture.
void SetShowView(int width, int height);

// Where the show's 800 x 600 picture lies in the frame: at the origin unless a
// frame of another size places it elsewhere (the capture's centred 4:3 box).
void PlaceShowPicture(int x, int y, int width, int height);
// The viewport back on the show's picture, after drawing into a corner of it.
void RestoreShowViewport();

// An 800 x 600 pixel projection with the origin top left and y downward; the
// previous projection is kept on the stack until EndOverlay2D.
void BeginOverlay2D();
void EndOverlay2D();

// The entry of 256 for `gamma`, the same for red, green and blue.
void ComputeGammaRamp(float gamma, uint16_t ramp[256]);
// Sets the screen's gamma ramp; returns the result of releasing the screen's
// device context.
int SetGammaRamp(float gamma);
