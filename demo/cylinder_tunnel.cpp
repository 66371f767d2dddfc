/*
 * Moves an endless red textured tube past the viewer by drawing four end-to-end cylinders of
 * length 30 and shifting them 0.2 units per call.
 */
#include <GL/gl.h>
#include <GL/glu.h>

#include "demo/assets.h"
#include "demo/effects.h"
#include "demo/show_state.h"

float tunnel_depth = 30.0f;
float tunnel_angle = 0.1f;

void DrawCylinderTunnel(GLuint texture) {
    glLoadIdentity();
    glRotatef(tunnel_angle, 0, 0, 1);
    glBindTexture(GL_TEXTURE_2D, texture);
    tunnel_depth = tunnel_depth - 0.2f;
    glColor4f(1, 0, 0, 1);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glTranslatef(0, 0, -tunnel_depth);
    gluCylinder(SceneQuadric, 1.0, 1.0, 30.0, 32, 32);
    for (int segment = 0; segment < 3; ++segment) {
        glTranslatef(0, 0, -30);
        gluCylinder(SceneQuadric, 1.0, 1.0, 30.0, 32, 32);
    }
    // Takes effect on the next call, so the roll, in degrees, trails the clock by one frame.
    tunnel_angle = DemoClock.seconds;
    // The segments are identical, so the jump back by one segment is invisible.
    if (tunnel_depth <= 0) tunnel_depth = 30.0f;
}
