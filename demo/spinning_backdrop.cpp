/*
 * Fills the view with a turning red picture and adds two copies of it that do not turn. The
 * texture coordinates follow the sine and cosine of backdrop_phase, so the picture stretches and
 * flips by itself, one cycle in about 628 calls. On return the matrix is the identity, blending is
 * off and the depth test is on.
 */
#include <cmath>

#include <GL/gl.h>

#include "demo/assets.h"
#include "demo/data_files.h"
#include "demo/effects.h"

float backdrop_phase = 0.2f;

namespace {

void DrawMirroredQuad(float a, float b) {
    glBegin(GL_QUADS);
    glTexCoord2f(b, a);
    glVertex3f(-100, -100, -100);
    glTexCoord2f(b, -a);
    glVertex3f(-100, 100, -100);
    glTexCoord2f(-b, -a);
    glVertex3f(100, 100, -100);
    glTexCoord2f(-b, a);
    glVertex3f(100, -100, -100);
    glEnd();
}

void AddMirroredQuad(float a, float b) {
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);
    DrawMirroredQuad(a, b);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace

void DrawSpinningBackdrop(float angle) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    backdrop_phase = backdrop_phase + 0.01f;
    glColor4f(1, 0, 0, 0.5f);
    glLoadIdentity();
    glBindTexture(GL_TEXTURE_2D, SceneTextures[kTex1Slot]);
    const float a = static_cast<float>(std::sin(static_cast<double>(backdrop_phase)));
    const float b = static_cast<float>(std::cos(static_cast<double>(backdrop_phase)));

    glEnable(GL_DEPTH_TEST);
    glRotatef(angle, 0, 0, 0.1f);
    // Drawn with whatever blending the caller left.
    glBegin(GL_QUADS);
    glTexCoord2f(-b, -a);
    glVertex3f(-100, -100, -100);
    glTexCoord2f(-b, a);
    glVertex3f(-100, 100, -100);
    glTexCoord2f(b, a);
    glVertex3f(100, 100, -100);
    glTexCoord2f(b, -a);
    glVertex3f(100, -100, -100);
    glEnd();
    glRotatef(-angle, 0, 0, 0.1f);

    // The rotation has been undone here, so both calls cover the same place and each adds the
    // picture at alpha 0.5.
    AddMirroredQuad(a, b);
    glLoadIdentity();
    AddMirroredQuad(a, b);
}
