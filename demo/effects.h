#pragma once
// The star, the tunnel and the spinning backdrop.
#include <GL/gl.h>

void DrawStarModel();
void DrawCylinderTunnel(GLuint texture);
void DrawSpinningBackdrop(float angle);

// Their own state, kept from call to call.
extern float tunnel_depth;
extern float tunnel_angle;
extern float backdrop_phase;
