// The GLU calls the show makes, on the layer's own GL 1.1.
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <vector>

#include "platform/gl_es/mipmaps.h"
#include "platform/gl_es/state.h"

// Settings that gluCylinder reads: any `normals` value but GLU_NONE makes it send normals, and
// `texture` makes it send texture coordinates.
struct GLUquadric {
    GLenum normals = GLU_SMOOTH;
    bool texture = false;
};

namespace {

void Normalize(float v[3]) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector is left as it is, as dividing by its length would fill it with NaNs.
    if (length == 0) return;
    for (int i = 0; i < 3; ++i) v[i] /= length;
}

// `out` must not be the same array as a or b, since it is written while they are still being read.
void Cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble z_near, GLdouble z_far) {
    const double radians = fovy / 2 * M_PI / 180;
    const double depth = z_far - z_near, sine = std::sin(radians);
    // Each of these would be a zero divisor below; the current matrix then stays unchanged.
    if (depth == 0 || sine == 0 || aspect == 0) return;
    const double cotangent = std::cos(radians) / sine;
    // Column-major: m[11] puts -z into w, and m[10] and m[14] take the near plane to -1 and the
    // far plane to 1 after the divide. With z_near 1 and z_far 3 they are -2 and -3: z = -1 gives
    // -1 / 1, and z = -3 gives 3 / 3.
    double m[16] = {};
    m[0] = cotangent / aspect;
    m[5] = cotangent;
    m[10] = -(z_far + z_near) / depth;
    m[11] = -1;
    m[14] = -2 * z_near * z_far / depth;
    glMultMatrixd(m);
}

void gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top) {
    const float l = static_cast<float>(left), r = static_cast<float>(right);
    const float b = static_cast<float>(bottom), t = static_cast<float>(top);
    EsMatrix m = EsMatrix::Identity();
    // Scales the width to 2 and, through m[12], centres it: for left 0 and right 640, x = 0 lands
    // on -1 and x = 640 on 1.
    m.m[0] = 2 / (r - l);
    m.m[5] = 2 / (t - b);
    m.m[10] = -1;
    m.m[12] = -(r + l) / (r - l);
    m.m[13] = -(t + b) / (t - b);
    gles::MultiplyCurrentMatrix(m);
}

void gluLookAt(GLdouble eye_x, GLdouble eye_y, GLdouble eye_z, GLdouble centre_x, GLdouble centre_y,
               GLdouble centre_z, GLdouble up_x, GLdouble up_y, GLdouble up_z) {
    float forward[3] = {static_cast<float>(centre_x - eye_x), static_cast<float>(centre_y - eye_y),
                        static_cast<float>(centre_z - eye_z)};
    const float up_in[3] = {static_cast<float>(up_x), static_cast<float>(up_y), static_cast<float>(up_z)};
    float side[3], up[3];
    Normalize(forward);
    Cross(forward, up_in, side);
    Normalize(side);
    // Rebuilds up at right angles to the view, so the caller's up need only not be parallel to it.
    // side and forward are perpendicular unit vectors, so the product needs no normalising.
    Cross(side, forward, up);
    EsMatrix m = EsMatrix::Identity();
    // The axes go in as rows, which turns world directions into eye ones; forward is negated
    // because the eye looks down -z.
    for (int i = 0; i < 3; ++i) {
        m.m[i * 4 + 0] = side[i];
        m.m[i * 4 + 1] = up[i];
        m.m[i * 4 + 2] = -forward[i];
    }
    gles::MultiplyCurrentMatrix(m);
    // Multiplied in after the rotation, so it acts on points before it: the eye moves to the
    // origin first.
    glTranslatef(static_cast<float>(-eye_x), static_cast<float>(-eye_y), static_cast<float>(-eye_z));
}

GLUquadric* gluNewQuadric() { return new GLUquadric; }
void gluDeleteQuadric(GLUquadric* quadric) { delete quadric; }
void gluQuadricNormals(GLUquadric* quadric, GLenum normals) { quadric->normals = normals; }
void gluQuadricTexture(GLUquadric* quadric, GLboolean texture) { quadric->texture = texture == GL_TRUE; }

// Outside-facing, one quad strip a stack, the seam at +y; s runs from 1 at
// the seam down round the circle, t from 0 at the base.
void gluCylinder(GLUquadric* quadric, GLdouble base, GLdouble top, GLdouble height, GLint slices, GLint stacks) {
    if (slices < 2 || stacks < 1 || base < 0 || top < 0 || height < 0) return;
    std::vector<float> sines(static_cast<size_t>(slices) + 1), cosines(static_cast<size_t>(slices) + 1);
    for (int i = 0; i < slices; ++i) {
        const float angle = 2 * static_cast<float>(M_PI) * static_cast<float>(i) / static_cast<float>(slices);
        sines[i] = std::sin(angle);
        cosines[i] = std::cos(angle);
    }
    // Copied rather than computed, since the sine of a rounded full turn is not exactly 0 and the
    // seam would not close.
    sines[slices] = sines[0];
    cosines[slices] = cosines[0];
    // The normal leans towards z by the slope of the side. For base 3, top 0 and height 4, length
    // is 5, z_normal 0.6 and xy_normal 0.8. With no length at all it points straight out.
    const float delta = static_cast<float>(base - top), length = std::sqrt(delta * delta + static_cast<float>(height * height));
    const float z_normal = length > 0 ? delta / length : 0, xy_normal = length > 0 ? static_cast<float>(height) / length : 1;
    for (int j = 0; j < stacks; ++j) {
        // One stack's upper edge uses the same formula as the next one's lower edge, so the two
        // meet without cracks.
        const float z_low = static_cast<float>(j * height / stacks), z_high = static_cast<float>((j + 1) * height / stacks);
        const float r_low = static_cast<float>(base - delta * (static_cast<float>(j) / stacks));
        const float r_high = static_cast<float>(base - delta * (static_cast<float>(j + 1) / stacks));
        glBegin(GL_QUAD_STRIP);
        // Runs to slices inclusive to come back to the seam, where s reaches 0. Normal and texture
        // coordinates go before glVertex3f, which copies the current values; one normal serves
        // both vertices of the pair.
        for (int i = 0; i <= slices; ++i) {
            if (quadric->normals != GLU_NONE) glNormal3f(sines[i] * xy_normal, cosines[i] * xy_normal, z_normal);
            const float s = 1 - static_cast<float>(i) / static_cast<float>(slices);
            if (quadric->texture) glTexCoord2f(s, static_cast<float>(j) / static_cast<float>(stacks));
            glVertex3f(r_low * sines[i], r_low * cosines[i], z_low);
            if (quadric->texture) glTexCoord2f(s, static_cast<float>(j + 1) / static_cast<float>(stacks));
            glVertex3f(r_high * sines[i], r_high * cosines[i], z_high);
        }
        glEnd();
    }
}

GLint gluBuild2DMipmaps(GLenum target, GLint internal_format, GLsizei width, GLsizei height, GLenum format,
                        GLenum type, const void* data) {
    if (width < 1 || height < 1) return GLU_INVALID_VALUE;
    if (type != GL_UNSIGNED_BYTE) return GLU_INVALID_ENUM;
    const int components = static_cast<int>(gles::ComponentsOf(format));
    GLint alignment = 4, max_size = 2048;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    // Bytes from one source row to the next, padded to the unpack alignment: 5 texels of 3 bytes
    // at alignment 4 take 16, not 15. The copy below drops the padding, as ScaleImage and
    // HalveImage expect packed rows.
    const size_t row = (static_cast<size_t>(width) * components + alignment - 1) / alignment * alignment;
    std::vector<uint8_t> level(static_cast<size_t>(width) * height * components);
    for (int y = 0; y < height; ++y)
        std::copy_n(static_cast<const uint8_t*>(data) + row * y, static_cast<size_t>(width) * components,
                    level.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(y) * width * components));
    int w = std::min(gles::NearestPowerOfTwo(width), static_cast<int>(max_size));
    int h = std::min(gles::NearestPowerOfTwo(height), static_cast<int>(max_size));
    if (w != width || h != height) level = gles::ScaleImage(level, width, height, components, w, h);
    // The levels are packed, so a row may end on any byte; a larger alignment would make GL skip
    // bytes between narrow rows. The caller's value is put back after the loop.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0;; ++i) {
        glTexImage2D(target, i, internal_format, w, h, 0, format, GL_UNSIGNED_BYTE, level.data());
        // The chain runs until both sides are 1, so 8 x 2 goes on to 4 x 1, 2 x 1 and 1 x 1.
        // HalveImage needs w and h before they are halved.
        if (w == 1 && h == 1) break;
        level = gles::HalveImage(level, w, h, components);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return 0;
}
