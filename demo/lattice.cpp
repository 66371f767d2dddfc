/*
 * Draws a red wire lattice from one flat Bezier patch, evaluated as lines many times. DrawLattice
 * places the patch, loads its maps, draws it once, then runs two stacks of eleven sheets, the
 * second turned by 90 degrees. The matrix is not restored between them, so the second stack starts
 * where the first one ended.
 */
#include <cmath>

#include <GL/gl.h>

#include "demo/acts.h"
#include "demo/assets.h"
#include "demo/bezier.h"
#include "demo/data_files.h"
#include "demo/show_state.h"

namespace {

// The wave's flat square from -2 to 2, kept apart so the wave cannot bend it.
const GLfloat kLatticePoints[16][3] = {
    {-2, -2, 0},   {-0.5f, -2, 0},   {0.5f, -2, 0},   {2, -2, 0},
    {-2, -0.5f, 0}, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {2, -0.5f, 0},
    {-2, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {2, 0.5f, 0},
    {-2, 2, 0},    {-0.5f, 2, 0},    {0.5f, 2, 0},    {2, 2, 0},
};

// The shifts add up: sheet i lies at i - 0.15 * i * (i + 1) from the start, giving 0, 0.7, 1.1,
// 1.2, 1.0 and so on to -6.5, and the matrix is left at -5.5.
void DrawLatticeStack() {
    for (int i = 0; i <= 10; ++i) {
        glTranslatef(0, 0, -0.3f * i);
        glColor4f(1, 0, 0, 1);
        glEvalMesh2(GL_LINE, 0, bezier_grid_steps, 0, bezier_grid_steps);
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
    glBindTexture(GL_TEXTURE_2D, SceneTextures[kTex4Slot]);
    glColor4f(1, 0, 0, 1);
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, bezier_u_order, 0, 1, 3 * bezier_u_order, bezier_v_order,
            &kLatticePoints[0][0]);
    glMap2f(GL_MAP2_TEXTURE_COORD_2, 0, 1, 2, 2, 0, 1, 4, 2, &bezier_tex_points[0][0]);
    glEnable(GL_BLEND);
    glColor4f(1, 0, 0, 1);
    glEvalMesh2(GL_LINE, 0, bezier_grid_steps, 0, bezier_grid_steps);
    DrawLatticeStack();
    glRotatef(90, 0, 1, 0);
    DrawLatticeStack();
}
