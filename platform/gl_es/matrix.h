#pragma once
// 4 x 4 matrices as GL keeps them: column-major floats, products in float.
#include <cstddef>
#include <vector>

struct EsMatrix {
    float m[16];

    static EsMatrix Identity();
    static EsMatrix Translation(float x, float y, float z);
    static EsMatrix Scaling(float x, float y, float z);
    // `degrees` about the axis (x, y, z), which need not be of unit length.
    static EsMatrix Rotation(float degrees, float x, float y, float z);
    // From doubles, as glMultMatrixd takes them.
    static EsMatrix FromDoubles(const double d[16]);

    EsMatrix operator*(const EsMatrix& right) const;
    // The upper-left 3 x 3 inverted and transposed, column-major: what turns
    // object normals into eye normals.
    void NormalMatrix(float out[9]) const;
};

// One matrix mode's stack; the top is the current matrix.
class EsMatrixStack {
public:
    explicit EsMatrixStack(size_t depth);
    EsMatrix& Top() { return stack_.back(); }
    const EsMatrix& Top() const { return stack_.back(); }
    // False, changing nothing, on overflow or underflow, as GL sets an error then.
    bool Push();
    bool Pop();

private:
    size_t depth_;
    std::vector<EsMatrix> stack_;
};
