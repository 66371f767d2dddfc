/*
 * Draws the star small, copies it into a texture and shows that texture as a stack of additive
 * quads together with the full-size star. The capture comes first because it ends by clearing the
 * frame; background, stack and live star follow. Before music order 64 the background is grid
 * strips and text, and a Bezier wave closes the frame; from 64 on it is the tunnel, with stack and
 * star retreating.
 */
#include <cmath>

#include <GL/gl.h>

#include "demo/acts.h"
#include "demo/assets.h"
#include "demo/bezier.h"
#include "demo/data_files.h"
#include "demo/effects.h"
#include "demo/show_state.h"
#include "demo/show_texts.h"
#include "demo/text_writer.h"
#include "diag/display.h"
#include "music/music.h"

namespace {

void DrawGridStrip(float y) {
    const float s = DemoClock.seconds;
    glLoadIdentity();
    glTranslatef(0, y, 0);
    glBindTexture(GL_TEXTURE_2D, SceneTextures[kGridSlot]);
    glBegin(GL_QUADS);
    // Adding the seconds to s moves the texture by one repeat a second; ten repeats span the
    // strip's 200 units.
    glTexCoord2f(s, 0);
    glVertex3f(-100, -5, -100);
    glTexCoord2f(s, 1);
    glVertex3f(-100, 5, -100);
    glTexCoord2f(s + 10, 1);
    glVertex3f(100, 5, -100);
    glTexCoord2f(s + 10, 0);
    glVertex3f(100, -5, -100);
    glEnd();
}

// Lines 3 and 4 have no spread of their own: they fade as the pair above splits.
void DrawFadingLine(const char* text, float y) {
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // Alpha is clamped to 1, so the line stays solid until the spread passes 0.5, is half
    // transparent at 1 and gone at 1.5.
    glColor4f(1, 1, 1, static_cast<float>(1.5 - TimelineState.text_spread[0]));
    DrawText(text, -0.5f, y, -1.0f);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void DrawScroller() {
    float* spread = TimelineState.text_spread;
    spread[0] = DrawSplitText(kScrollerLines[0], 0.5f, spread[0]);
    // Starts from the spread the first line returned, so one value passes through DrawSplitText
    // twice a frame.
    spread[0] = DrawSplitText(kScrollerLines[1], 0.0f, spread[0]);
    if (MusicOrder() == 57 && MusicRow() >= 20) DrawFadingLine(kScrollerLines[2], 0.5f);
    if (MusicOrder() == 57 && MusicRow() >= 50) DrawFadingLine(kScrollerLines[3], -0.5f);
    if (MusicOrder() >= 58) {
        spread[1] = DrawSplitText(kScrollerLines[4], 0.5f, spread[1]);
        spread[1] = DrawSplitText(kScrollerLines[5], 0.0f, spread[1]);
    }
}

}  // namespace

void DrawTurningStar(float depth) {
    const float seconds = DemoClock.seconds;
    const double radians = static_cast<double>(seconds);
    glLoadIdentity();
    glTranslatef(0, 0, depth);
    // The axis lies almost in the screen plane and circles once in about 6.3 seconds, while the
    // angle grows by 10 degrees a second.
    glRotatef(10 * seconds, static_cast<float>(100 * std::cos(radians)),
              static_cast<float>(100 * std::sin(radians)), 1);
    glColor4f(1, 0, 0, 1);
    DrawStarModel();
}

// The closing glClear ignores the viewport and wipes the whole frame, so whatever is to be seen
// must be drawn after this call.
void CaptureStar(float depth) {
    glDisable(GL_BLEND);
    // The small viewport keeps the screen's 4:3 shape, so the projection stays.
    const ShowPicture corner = CaptureCorner();
    glViewport(corner.x, corner.y, corner.width, corner.height);
    DrawTurningStar(depth);
    CaptureTexture.CaptureScreen();
    RestoreShowViewport();
    // The small star image must never reach the screen.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void DrawGridStrips() {
    glColor4f(1, 0, 0, 1);
    DrawGridStrip(-20);
    DrawGridStrip(20);
}

void DrawCaptureStack(int copies) {
    glLoadIdentity();
    CaptureTexture.Bind();
    glColor4f(1, 1, 1, 1);
    glLoadIdentity();
    glTranslatef(0, 0, -1.5f - TimelineState.text_spread[kStackDepthSpread]);
    // Additive under the blend function the star left: (SRC_ALPHA, ONE).
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    for (int copy = 0; copy < copies; ++copy) {
        // The translation adds up: copy 1 lies 0.01 behind the start and copy 9 lies 0.09 behind,
        // each slightly smaller on screen than the one before.
        glTranslatef(0, 0, -0.01f);
        glColor4f(1, 1, 1, 1);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex3f(-0.22f, -0.165f, -0.18f);
        glTexCoord2f(0, 1);
        glVertex3f(-0.22f, 0.165f, -0.18f);
        glTexCoord2f(1, 1);
        glVertex3f(0.22f, 0.165f, -0.18f);
        glTexCoord2f(1, 0);
        glVertex3f(0.22f, -0.165f, -0.18f);
        glEnd();
    }
    // The depth test stays off here; DrawStarModel turns it on again.
    glDisable(GL_BLEND);
    // The star drawn next must never hide behind the stack's depth values.
    glClear(GL_DEPTH_BUFFER_BIT);
}

void DrawStarCaptureAct() {
    float* spread = TimelineState.text_spread;
    CaptureStar(-2.5f);
    if (MusicOrder() < 64) {
        DrawGridStrips();
        DrawScroller();
    } else {
        DrawCylinderTunnel(SceneTextures[kGridSlot]);
        // Advanced before the stack and the star are drawn, so both move back by the same amount,
        // 2 units a second.
        spread[kStackDepthSpread] = spread[kStackDepthSpread] + 2 * DemoClock.delta;
    }
    DrawCaptureStack(9);
    DrawTurningStar(-1.5f - spread[kStackDepthSpread]);
    glBindTexture(GL_TEXTURE_2D, SceneTextures[kTex4Slot]);
    if (MusicOrder() < 64) DrawBezierWave();
}
