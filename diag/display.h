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

// Where the show's picture lies in a frame, in GL's pixels (origin bottom left).
struct ShowPicture {
    int x, y, width, height;
};
// The largest 4:3 box that fits a `frame_width` x `frame_height` frame,
// centred; the rest of the frame is the black bands the show's clear leaves.
ShowPicture FitShowPicture(int frame_width, int frame_height);

// The show's picture in a `frame_width` x `frame_height` frame: the viewport
// on its box, 45 degrees, the box's aspect, near 0.1, far 100, the modelview
// left as identity, and lines as wide as one pixel of an 800 x 600 picture.
// Every frame size, a window's, a canvas's or the capture's, passes here.
void SetShowView(int frame_width, int frame_height);
// The box SetShowView placed last.
const ShowPicture& PlacedShowPicture();
// How many of the frame's pixels one pixel of an 800 x 600 picture covers.
float ShowPictureScale();
// The corner of the picture the star capture draws into and copies, always
// 128 x 96 pixels, the capture texture's own size.
ShowPicture CaptureCorner();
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
