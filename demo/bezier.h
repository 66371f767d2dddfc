#pragma once
// The Bezier surface: a waving evaluator patch.
void SetupBezierGrid();
void DrawBezierPatch();
void DrawBezierWave();
void DrawBezierControlPoints();
