/*
 * Writes text from a 16 x 16 font atlas, one two-triangle square per character. DrawSplitText
 * binds the font, turns blending on and calls DrawText four times; DrawText moves a pen and resets
 * the matrix for each character, so a caller's transform has no effect on the glyphs. The blend
 * function is the caller's.
 */
#include "demo/text_writer.h"

#include <GL/gl.h>

#include "demo/assets.h"
#include "demo/show_state.h"

namespace {

constexpr float kCell = 0.0625f;       // one atlas cell in texture units
constexpr float kHalfGlyph = 0.0625f;  // the glyph square is 0.125 wide
constexpr float kAdvance = 0.0625f;
constexpr float kLineStep = 0.09f;
constexpr unsigned char kLineBreak = '|';

// The coordinates leave 0..1 on purpose: the font texture repeats, so they
// still land in the glyph's cell.
void DrawGlyph(unsigned n) {
    const int row = -static_cast<int>(n / 16) - 1;
    // For n = 65, row is -5, s0 is 145 / 16 = 9.0625 and t0 is -0.3125, which repeat to 0.0625 and
    // 0.6875: the second cell of the fifth row down from t = 1.
    const float s0 = static_cast<float>(static_cast<int>(n) - 16 * row) * kCell;
    const float t0 = static_cast<float>(row) * kCell;
    glBegin(GL_TRIANGLES);
    glTexCoord2f(s0, t0);
    glVertex3f(-kHalfGlyph, -kHalfGlyph, -1);
    glTexCoord2f(s0 + kCell, t0);
    glVertex3f(kHalfGlyph, -kHalfGlyph, -1);
    glTexCoord2f(s0, t0 + kCell);
    glVertex3f(-kHalfGlyph, kHalfGlyph, -1);
    glTexCoord2f(s0 + kCell, t0 + kCell);
    glVertex3f(kHalfGlyph, kHalfGlyph, -1);
    glTexCoord2f(s0, t0 + kCell);
    glVertex3f(-kHalfGlyph, kHalfGlyph, -1);
    glTexCoord2f(s0 + kCell, t0);
    glVertex3f(kHalfGlyph, -kHalfGlyph, -1);
    glEnd();
}

}  // namespace

void DrawText(const char* text, float x, float y, float z) {
    glTranslatef(x, y, z);
    const float start_x = x;
    for (const char* c = text; *c != '\0'; ++c) {
        const auto n = static_cast<unsigned char>(*c);
        if (n == kLineBreak) {
            y -= kLineStep;
            x = start_x;
            glLoadIdentity();
            glTranslatef(x, y, z);
            continue;
        }
        glLoadIdentity();
        glTranslatef(x, y, z);
        DrawGlyph(n);
        x += kAdvance;
    }
}

float DrawSplitText(const char* text, float y, float spread) {
    // Each call moves the copies outward by a tenth of the frame time; the caller must store the
    // returned spread, or the text stands still.
    spread += DemoClock.delta / 10;
    FontTexture.Bind();
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glColor4f(1, 1, 1, 0.5f);
    DrawText(text, -0.37f, y + spread, -1);
    DrawText(text, -0.37f, y - spread, -1);
    DrawText(text, -0.37f - spread, y, -1);
    DrawText(text, -0.37f + spread, y, -1);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    return spread;
}
