/*
 * Evaluates a 4 x 4 Bezier surface with OpenGL's two-dimensional evaluators and bends it with the
 * show time. The wave rewrites some control points in bezier_points, and the patch drawing then
 * loads the whole array into GL afresh, so a moved point shows in the same frame. The evaluator
 * enables and the grid come from SetupBezierGrid, which has to run in the context before a patch
 * can appear.
 */
#include "demo/bezier.h"

#include <cmath>

#include "demo/show_state.h"
#include "diag/display.h"

GLfloat bezier_points[16][3] = {
    {-2, -2, 0},   {-0.5f, -2, 0},   {0.5f, -2, 0},   {2, -2, 0},
    {-2, -0.5f, 0}, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {2, -0.5f, 0},
    {-2, 0.5f, 0},  {-0.5f, 0.5f, 0},  {0.5f, 0.5f, 0},  {2, 0.5f, 0},
    {-2, 2, 0},    {-0.5f, 2, 0},    {0.5f, 2, 0},    {2, 2, 0},
};
GLint bezier_u_order = 4;
GLint bezier_v_order = 4;
GLfloat bezier_tex_points[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
GLint bezier_grid_steps = 20;

namespace {

GLfloat* Point(int i, int j) { return bezier_points[4 * j + i]; }

}  // namespace

void SetupBezierGrid() {
    glEnable(GL_MAP2_VERTEX_3);
    glEnable(GL_MAP2_TEXTURE_COORD_2);
    glMapGrid2f(bezier_grid_steps, 0, 1, bezier_grid_steps, 0, 1);
}

void DrawBezierPatch() {
    // Strides count floats: 3 to the next point along u and 3 * 4 = 12 to the next row along v,
    // matching Point's index 4 * j + i.
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, bezier_u_order, 0, 1, 3 * bezier_u_order, bezier_v_order,
            &bezier_points[0][0]);
    // Pair 1 is (0, 1), so u runs along the texture's t and v along its s.
    glMap2f(GL_MAP2_TEXTURE_COORD_2, 0, 1, 2, 2, 0, 1, 4, 2, &bezier_tex_points[0][0]);
    glEnable(GL_BLEND);
    glEvalMesh2(GL_LINE, 0, bezier_grid_steps, 0, bezier_grid_steps);
    glEvalMesh2(GL_LINE, 0, bezier_grid_steps, 0, bezier_grid_steps);
    glLoadIdentity();
    glColor4f(1, 0, 0, 0.5f);
    glTranslatef(-0.5f, 0, -5);
    glEvalMesh2(GL_FILL, 0, 20, 0, 20);
    glColor4f(1, 0, 0, 1);
    glEvalMesh2(GL_LINE, 0, 20, 0, 20);
}

void DrawBezierWave() {
    glLoadIdentity();
    glTranslatef(0, 0, -5);
    // Assigned, not added: the shape depends on the show time alone.
    const double s = DemoClock.seconds;
    // At s = 0 this corner sits at (-2, 0). The square roots below need s to be zero or more.
    Point(0, 0)[0] = static_cast<float>(-2 * std::cos(s));
    Point(0, 0)[1] = static_cast<float>(-std::sin(s));
    Point(3, 0)[1] = static_cast<float>(std::sin(std::sqrt(s)));
    Point(0, 1)[0] = static_cast<float>(std::sqrt(s));
    Point(2, 1)[0] = static_cast<float>(-2 * std::sin(s));
    Point(3, 1)[0] = static_cast<float>(-2 * std::cos(s));
    Point(0, 2)[1] = static_cast<float>(-2 * std::sin(s));
    Point(2, 2)[0] = static_cast<float>(-2 * std::sin(s));
    Point(3, 2)[0] = static_cast<float>(-std::cos(s));
    Point(0, 3)[0] = static_cast<float>(-std::cos(2 * s));
    Point(0, 3)[1] = static_cast<float>(-std::sin(s));
    Point(3, 3)[1] = static_cast<float>(-std::sin(s));
    glColor4f(1, 0, 0, 1);
    DrawBezierPatch();
}

void DrawBezierControlPoints() {
    glColor3f(1, 1, 0);
    glPointSize(5 * ShowPictureScale());
    glBegin(GL_POINTS);
    for (int k = 0; k < bezier_u_order * bezier_v_order; ++k) glVertex3fv(bezier_points[k]);
    glEnd();
}
