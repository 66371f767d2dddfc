#pragma once
// The star, the tunnel and the spinning backdrop.
#include <GL/gl.h>

void DrawStarModel();
void DrawCylinderTunnel(GLuint texture);
void DrawSpinningBackdrop(float angle);

// Operations the show does not call.
void DrawCorridor();
// A pseudo-random value from 0 to `limit`.
float RandomUpTo(float limit);
struct SuperformulaPoint {
    double x;
    double y;
};
SuperformulaPoint Superformula(double m, double n1, double n2, double n3, double phi);

// Their own state, kept from call to call.
extern float tunnel_depth;
extern float tunnel_angle;
extern float backdrop_phase;
