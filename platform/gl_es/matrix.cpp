/*
 * Builds and multiplies 4 x 4 transforms and keeps them on bounded stacks. Element (row, col) lies
 * at m[col * 4 + row], so a translation sits in m[12] to m[14]. The builders start from Identity
 * and overwrite only the elements they need.
 */
#include "platform/gl_es/matrix.h"

#include <cmath>

EsMatrix EsMatrix::Identity() { return EsMatrix{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }

EsMatrix EsMatrix::Translation(float x, float y, float z) {
    EsMatrix t = Identity();
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    return t;
}

EsMatrix EsMatrix::Scaling(float x, float y, float z) {
    EsMatrix s = Identity();
    s.m[0] = x;
    s.m[5] = y;
    s.m[10] = z;
    return s;
}

EsMatrix EsMatrix::Rotation(float degrees, float x, float y, float z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    // A zero axis gives no direction to turn about, and dividing by its length would spread NaNs.
    if (length == 0) return Identity();
    x /= length;
    y /= length;
    z /= length;
    const float radians = degrees * static_cast<float>(M_PI / 180.0);
    const float s = std::sin(radians), c = std::cos(radians), one_c = 1 - c;
    EsMatrix r = Identity();
    // Fills the 3 x 3 part column by column. A turn of 90 degrees about z gives m[1] near 1 and
    // m[4] near -1, taking +x to +y.
    r.m[0] = x * x * one_c + c;
    r.m[1] = y * x * one_c + z * s;
    r.m[2] = x * z * one_c - y * s;
    r.m[4] = x * y * one_c - z * s;
    r.m[5] = y * y * one_c + c;
    r.m[6] = y * z * one_c + x * s;
    r.m[8] = x * z * one_c + y * s;
    r.m[9] = y * z * one_c - x * s;
    r.m[10] = z * z * one_c + c;
    return r;
}

EsMatrix EsMatrix::FromDoubles(const double d[16]) {
    EsMatrix f;
    for (int i = 0; i < 16; ++i) f.m[i] = static_cast<float>(d[i]);
    return f;
}

EsMatrix EsMatrix::operator*(const EsMatrix& right) const {
    EsMatrix p;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            // Row of the left by column of the right, so in a * b a point meets b first.
            for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * right.m[col * 4 + k];
            p.m[col * 4 + row] = sum;
        }
    }
    return p;
}

void EsMatrix::NormalMatrix(float out[9]) const {
    const float a = m[0], b = m[4], c = m[8];
    const float d = m[1], e = m[5], f = m[9];
    const float g = m[2], h = m[6], i = m[10];
    const float co_a = e * i - f * h, co_b = f * g - d * i, co_c = d * h - e * g;
    const float det = a * co_a + b * co_b + c * co_c;
    // A singular matrix yields all zeros instead of infinities. Scaling by (2, 1, 1) has
    // determinant 2, so out[0] is 1 * 0.5 and out[4] is 2 * 0.5.
    const float k = det != 0 ? 1 / det : 0;
    // The inverse's transpose is the cofactor matrix over the determinant.
    const float cof[9] = {co_a, co_b, co_c, c * h - b * i, a * i - c * g, b * g - a * h,
                          b * f - c * e, c * d - a * f, a * e - b * d};
    // cof holds rows of the cofactor matrix; out is column-major.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) out[col * 3 + row] = cof[row * 3 + col] * k;
}

// Starts with one identity, so Top() has a matrix to return from the outset.
EsMatrixStack::EsMatrixStack(size_t depth) : depth_(depth), stack_{EsMatrix::Identity()} {}

bool EsMatrixStack::Push() {
    // The depth counts the bottom matrix too: a depth of 2 allows one push.
    if (stack_.size() >= depth_) return false;
    stack_.push_back(stack_.back());
    return true;
}

bool EsMatrixStack::Pop() {
    // The last matrix stays, as Top() on an empty stack would be undefined.
    if (stack_.size() <= 1) return false;
    stack_.pop_back();
    return true;
}
