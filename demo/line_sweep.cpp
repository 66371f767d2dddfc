#include <GL/gl.h>

#include "demo/acts.h"
#include "demo/effects.h"
#include "demo/show_state.h"

namespace {

// Two vertical lines at depth -1, the second drawn bottom to top.
void DrawLinePair(float x1, float x2) {
    glBegin(GL_LINES);
    glVertex3f(x1, 1, -1);
    glVertex3f(x1, -1, -1);
    glVertex3f(x2, -1, -1);
    glVertex3f(x2, 1, -1);
    glEnd();
}

}  // namespace

void DrawLineSweep() {
    DrawSpinningBackdrop(DemoClock.spin);
    // The lines take one texel of the backdrop's texture, added to the picture.
    glColor4f(0.4f, 0.4f, 0.4f, 0.5f);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    float& p = TimelineState.sweep_phase;
    if (p >= 0.6f) p = 0;
    for (float i = 1; i <= 10; i += 1) {
        DrawLinePair(p * i, p * i + 0.001f);
        DrawLinePair(-i * p - 0.4f, -i * p - 0.401f);
        DrawLinePair((i / 4) * p - 0.4f, (i / 4) * p - 0.401f);
    }
}
