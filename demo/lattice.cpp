#include <cmath>

#include <GL/gl.h>

#include "demo/acts.h"
#include "demo/assets.h"
#include "demo/bezier.h"
#include "demo/show_state.h"

namespace {

constexpr int kLatticeTexture = 12;  // "textures/tex4.bmp"
constexpr int kGridSteps = 20;

// A flat square from -2 to 2, point (i, j) at 4 j + i; never changed.
const GLfloat kLatticePoints[16][3] = {
    {-2, -2, 0},   {-0.5f, -2, 0},   {0.5f, -2, 0},   {2, -2, 0},
    {-2, -0.5f, 0}, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {2, -0.5f, 0},
    {-2, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {2, 0.5f, 0},
    {-2, 2, 0},    {-0.5f, 2, 0},    {0.5f, 2, 0},    {2, 2, 0},
};
const GLfloat kTexturePoints[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};

void DrawLatticeStack() {
    for (int i = 0; i <= 10; ++i) {
        glTranslatef(0, 0, -0.3f * i);
        glColor4f(1, 0, 0, 1);
        glEvalMesh2(GL_LINE, 0, kGridSteps, 0, kGridSteps);
        glTranslatef(0, 0, 1);
    }
}

}  // namespace

void DrawLattice() {
    const float seconds = DemoClock.seconds;
    glLoadIdentity();
    glTranslatef(0, 0, 1);
    SetupBezierGrid();
    glDisable(GL_BLEND);
    glRotatef(-20 * seconds, 0, 0, -1);
    // Sweeps sideways, leaving the screen whenever the tangent nears 0.
    const double twice = 2.0 * static_cast<double>(seconds);
    glTranslatef(static_cast<float>(std::pow(std::tan(twice), -1)),
                 static_cast<float>(std::sin(twice) / 2), 0);
    glBindTexture(GL_TEXTURE_2D, SceneTextures[kLatticeTexture]);
    glColor4f(1, 0, 0, 1);
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 4, 0, 1, 12, 4, &kLatticePoints[0][0]);
    glMap2f(GL_MAP2_TEXTURE_COORD_2, 0, 1, 2, 2, 0, 1, 4, 2, &kTexturePoints[0][0]);
    glEnable(GL_BLEND);
    glColor4f(1, 0, 0, 1);
    glEvalMesh2(GL_LINE, 0, kGridSteps, 0, kGridSteps);
    DrawLatticeStack();
    glRotatef(90, 0, 1, 0);
    DrawLatticeStack();
}
