/*
 * Keeps the placement of the show's 4:3 picture in show_picture and derives the viewport,
 * projection, line width and capture corner from it. SetShowView has to run whenever the frame
 * size changes, since the other helpers read the box it stored; until then they see 800 x 600 at
 * the origin. The frame-rate caption and the gamma ramp stand apart and do not touch that box.
 */
#include "diag/display.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/gamma.h"
#include "platform/gl_context.h"
#include "platform/window.h"

namespace {
ShowPicture show_picture = {0, 0, 800, 600};
}  // namespace

float FpsCounter::Tick(float now) {
    if (!started) {
        started = true;
        start = now;
    }
    ++frames;
    // The call that restarts the span returns 0, as the first call does, because start then equals
    // now. Otherwise 30 frames counted over 0.5 seconds give 60.
    if (now - start > 1.0f) {
        frames = 0;
        start = now;
    }
    const float span = now - start;
    return span > 0.0f ? static_cast<float>(frames) / span : 0.0f;
}

float ShowFpsInTitle(float now) {
    static FpsCounter counter;
    const float rate = counter.Tick(now);
    char text[1024];
    std::snprintf(text, sizeof text, "fps: %d", static_cast<int>(rate));
    SetWindowTextA(newest_window, text);
    return rate;
}

ShowPicture FitShowPicture(int frame_width, int frame_height) {
    int width = frame_width, height = frame_height;
    // Cross-multiplied in 64 bits to avoid rounding and overflow. A 1920 x 1080 frame is wider
    // than 4:3 and gets 1440 x 1080 at x = 240; a 600 x 800 frame gets 600 x 450 at y = 175.
    if (static_cast<int64_t>(frame_width) * 3 >= static_cast<int64_t>(frame_height) * 4)
        width = static_cast<int>(static_cast<int64_t>(frame_height) * 4 / 3);
    else
        height = static_cast<int>(static_cast<int64_t>(frame_width) * 3 / 4);
    // A frame too small for a whole pixel of picture still gets one.
    width = width < 1 ? 1 : width;
    // This also keeps SetShowView from dividing by a zero height.
    height = height < 1 ? 1 : height;
    return {(frame_width - width) / 2, (frame_height - height) / 2, width, height};
}

void SetShowView(int frame_width, int frame_height) {
    show_picture = FitShowPicture(frame_width, frame_height);
    RestoreShowViewport();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(show_picture.width) / static_cast<double>(show_picture.height), 0.1f,
                   100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glLineWidth(ShowPictureScale());
}

const ShowPicture& PlacedShowPicture() { return show_picture; }

float ShowPictureScale() { return static_cast<float>(show_picture.height) / 600.0f; }

ShowPicture CaptureCorner() { return {show_picture.x, show_picture.y, 128, 96}; }

void RestoreShowViewport() { glViewport(show_picture.x, show_picture.y, show_picture.width, show_picture.height); }

void BeginOverlay2D() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, 800, 0, 600);
    // Together with the translation this maps y to 600 - y, so 0 lands at the top. The modelview
    // matrix is neither saved nor reset, so the caller's still applies.
    glScalef(1, -1, 1);
    glTranslatef(0, -600, 0);
    glMatrixMode(GL_MODELVIEW);
}

void EndOverlay2D() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void ComputeGammaRamp(float gamma, uint16_t ramp[256]) {
    // A gamma above 1 lifts the middle tones: with 2, entry 64 becomes about half of 65535, while
    // entries 0 and 255 stay at the ends.
    const float exponent = 1.0f / gamma;
    for (int i = 0; i < 256; ++i) {
        const float v = static_cast<float>(i) * 1.0f / 255.0f;
        const float p = static_cast<float>(std::pow(static_cast<double>(v), static_cast<double>(exponent)));
        // A gamma of 0 or less would give entries outside the 16 bits.
        ramp[i] = p >= 0.0f && p <= 1.0f ? static_cast<uint16_t>(p * 65535) : (p > 1.0f ? 65535 : 0);
    }
}

int SetGammaRamp(float gamma) {
    // The call takes red, green and blue as three 256-entry tables in one block.
    uint16_t ramp[3][256];
    ComputeGammaRamp(gamma, ramp[0]);
    std::memcpy(ramp[1], ramp[0], sizeof ramp[0]);
    std::memcpy(ramp[2], ramp[0], sizeof ramp[0]);
    void* screen = GetDC(nullptr);
    SetDeviceGammaRamp(screen, ramp);
    return ReleaseDC(nullptr, screen);
}
