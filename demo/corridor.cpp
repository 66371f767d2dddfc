/*
 * Draws a spinning backdrop, then two textured walls that the eye flies between. The eye's place
 * comes from backdrop_phase, which grows by the frame time and is kept between calls. On return
 * the modelview matrix and the grid texture stay set for whatever is drawn next.
 */
#include <GL/gl.h>
#include <GL/glu.h>

#include "demo/assets.h"
#include "demo/data_files.h"
#include "demo/effects.h"
#include "demo/show_state.h"

namespace {

void DrawWall(float x) {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(x, -100, -1);
    // Coordinates down to -10 tile the picture ten times each way, which relies on a repeating
    // wrap mode.
    glTexCoord2f(0, -10);
    glVertex3f(x, 100, -1);
    glTexCoord2f(-10, -10);
    glVertex3f(x, 100, -1000);
    glTexCoord2f(-10, 0);
    glVertex3f(x, -100, -1000);
    glEnd();
}

}  // namespace

void DrawCorridor() {
    if (backdrop_phase >= 11) backdrop_phase = 0;
    backdrop_phase = backdrop_phase + DemoClock.delta;

    glBindTexture(GL_TEXTURE_2D, SceneTextures[kTex1Slot]);
    glLoadIdentity();
    glColor4f(1, 0, 0, 0.5f);
    glRotatef(-100 * DemoClock.seconds, 0, 0, 0.1f);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(-100, -100, -100);
    glTexCoord2f(0, 1);
    glVertex3f(-100, 100, -100);
    glTexCoord2f(1, 1);
    glVertex3f(100, 100, -100);
    glTexCoord2f(1, 0);
    glVertex3f(100, -100, -100);
    glEnd();

    glLoadIdentity();
    glColor4f(1, 1, 1, 0.5f);
    glBindTexture(GL_TEXTURE_2D, SceneTextures[kTex12Slot]);
    // The phase counts seconds, so phase 3 puts the eye at z = -300.
    gluLookAt(0, 0, -100 * backdrop_phase, 0, 0, -500, 0, 1, 0);
    glColor4f(1, 0, 0, 0.5f);
    PictureTextures[kWallPicture].Bind();
    DrawWall(-3);
    DrawWall(3);

    glLoadIdentity();
    glTranslatef(0, -1, -5);
    glRotatef(DemoClock.seconds, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, SceneTextures[kGridSlot]);
}
