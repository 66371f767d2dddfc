/*
 * Lays flat pictures over the scene already drawn, either cut out through a mask or added as a
 * full-view fade. The drawing functions reset the matrix and turn the depth test off so the scene
 * cannot hide the overlay; only a logo given as its own mask keeps the caller's settings. All of
 * them end with blending off and the depth test on, so a caller that still needs blending must
 * enable it again.
 */
#include "demo/overlay.h"

#include "demo/show_state.h"

namespace {

// JPEG pictures arrive top row first, so t = 0 sits on the top edge.
void LogoQuad(float x, float y, float z) {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex3f(x, y, z);
    glTexCoord2f(0, 0);
    glVertex3f(x, y + 1, z);
    glTexCoord2f(1, 0);
    glVertex3f(x + 1, y + 1, z);
    glTexCoord2f(1, 1);
    glVertex3f(x + 1, y, z);
    glEnd();
}

// BMP pictures arrive bottom row first, so t = 1 sits on the top edge.
void CardQuad(float x, float y, float z) {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex3f(x, y, z);
    glTexCoord2f(0, 0);
    glVertex3f(x, y - 1, z);
    glTexCoord2f(1, 0);
    glVertex3f(x + 1, y - 1, z);
    glTexCoord2f(1, 1);
    glVertex3f(x + 1, y, z);
    glEnd();
}

void FullViewQuad(GLuint texture, float alpha) {
    glLoadIdentity();
    glColor4f(1, 1, 1, alpha);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex3f(-1, -1, -1);
    glTexCoord2f(0, 0);
    glVertex3f(-1, 1, -1);
    glTexCoord2f(1, 0);
    glVertex3f(1, 1, -1);
    glTexCoord2f(1, 1);
    glVertex3f(1, -1, -1);
    glEnd();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace

void DrawMaskedLogo(RvTexture& logo, RvTexture& mask, float x, float y, float z) {
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    // A picture given as its own mask is drawn with the caller's blending.
    if (mask.path != logo.path) {
        glEnable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        // Multiplying by the mask blackens the frame where the mask is black and keeps it where
        // the mask is white.
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        mask.Bind();
        LogoQuad(x, y, z);
        // Adding now puts the logo into the blackened area; its own black parts add nothing.
        glBlendFunc(GL_ONE, GL_ONE);
    }
    logo.Bind();
    LogoQuad(x, y, z);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void DrawMaskedQuad(GLuint texture, GLuint mask, float x, float y, float z) {
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glBindTexture(GL_TEXTURE_2D, mask);
    CardQuad(x, y, z);
    glBlendFunc(GL_ONE, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, texture);
    CardQuad(x, y, z);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void FadeInQuad(GLuint texture, float step) {
    FullViewQuad(texture, fade_in_alpha);
    // The alpha is stored without a limit, but GL clamps it when drawing: from 0 with a step of
    // 0.01, full strength comes after about 100 calls and then holds.
    fade_in_alpha += step;
}

void FadeOutQuad(GLuint texture, float step) {
    FullViewQuad(texture, fade_out_alpha);
    fade_out_alpha -= step;
}
