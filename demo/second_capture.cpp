#include <cmath>

#include <GL/gl.h>

#include "demo/acts.h"
#include "demo/assets.h"
#include "demo/bezier.h"
#include "demo/data_files.h"
#include "demo/show_state.h"

void DrawSecondCapture() {
    CaptureStar(-1.0f);
    DrawGridStrips();
    // The stack's depth offset is greeting 3's spread, drawn earlier this frame.
    DrawCaptureStack(3);
    const double bob = std::sin(static_cast<double>(DemoClock.seconds));
    DrawTurningStar(static_cast<float>(-1.5 - bob));
    glBindTexture(GL_TEXTURE_2D, SceneTextures[kTex4Slot]);
    DrawBezierWave();
}
