#pragma once
// The extension functions the show fetches by name, defined by the layer.
#include <GL/gl.h>

extern "C" {
void glActiveTextureARB(GLenum texture);
void glMultiTexCoord2fARB(GLenum unit, GLfloat s, GLfloat t);
void glLockArraysEXT(GLint first, GLsizei count);
void glUnlockArraysEXT();
}
