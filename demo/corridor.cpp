/*
 * Draws a corridor of two textured walls before a spinning backdrop, and supplies two number
 * helpers for effects. DrawCorridor moves the eye by backdrop_phase, which it advances by the
 * clock's delta, and returns with the grid texture bound and a slowly turning matrix set for
 * whatever is drawn next.
 */
#include <cmath>
#include <cstdlib>

#include <GL/gl.h>
#include <GL/glu.h>

#include "demo/assets.h"
#include "demo/data_files.h"
#include "demo/effects.h"
#include "demo/show_state.h"

namespace {

// One wall at the given x, from just before the origin to z = -1000, with ten repeats of the
// texture along each side.
void DrawWall(float x) {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(x, -100, -1);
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
    // Tested before the step is added, so one frame may run slightly past 11 before the phase
    // restarts.
    if (backdrop_phase >= 11) backdrop_phase = 0;
    backdrop_phase = backdrop_phase + DemoClock.delta;

    glBindTexture(GL_TEXTURE_2D, SceneTextures[kTex1Slot]);
    glLoadIdentity();
    glColor4f(1, 0, 0, 0.5f);
    // glRotatef normalises the axis, so 0.1 still means a plain turn about z, at 100 degrees a
    // second.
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
    // Phase 2 puts the eye at z = -200. Beyond phase 5 it has passed the target at -500 and looks
    // back.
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

float RandomUpTo(float limit) {
    // Fifteen bits, whatever the library's own range, so the result stays within the limit.
    const int value = std::rand() % 32768;
    // Both ends can occur: 0 gives 0 and 32767 gives the limit; 16384 with a limit of 10 gives
    // about 5.
    return static_cast<float>(value) * limit / 32767;
}

SuperformulaPoint Superformula(double m, double n1, double n2, double n3, double phi) {
    const double a = 1, b = 1;
    const double t1 = std::pow(std::fabs(std::cos(m * phi / 4) / a), n2);
    const double t2 = std::pow(std::fabs(std::sin(m * phi / 4) / b), n3);
    // r is the inverse of the radius, hence the divisions below. With m = 0 and positive n3, t1 is
    // 1 and t2 is 0, so r is 1 and the points form a unit circle. n1 must not be zero.
    const double r = std::pow(t1 + t2, 1 / n1);
    if (std::fabs(r) == 0) return {0, 0};
    return {std::cos(phi) / r, std::sin(phi) / r};
}
