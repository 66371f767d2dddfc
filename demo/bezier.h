#pragma once
// The Bezier surface: a waving evaluator patch.
#include <GL/gl.h>

// The patch's control points, point (i, j) at [4 * j + i], i along u.
extern GLfloat bezier_points[16][3];
extern GLint bezier_u_order;
extern GLint bezier_v_order;
// Texture-coordinate control points, pair (i, j) at [2 * j + i].
extern GLfloat bezier_tex_points[4][2];
extern GLint bezier_grid_steps;

void SetupBezierGrid();
void DrawBezierPatch();
void DrawBezierWave();
void DrawBezierControlPoints();
