// The parts of the GLES 2 layer that are plain arithmetic: primitive
// assembly, the evaluators, the mipmap pictures and the matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/gl_es/eval.h"
#include "platform/gl_es/matrix.h"
#include "platform/gl_es/mipmaps.h"
#include "platform/gl_es/primitives.h"

namespace {

// Vertices numbered in position[0], coloured by their number in color[0].
std::vector<gles::Vertex> Numbered(int count) {
    std::vector<gles::Vertex> vertices(count);
    for (int i = 0; i < count; ++i) {
        vertices[i] = {};
        vertices[i].position[0] = static_cast<float>(i);
        vertices[i].color[0] = static_cast<float>(i);
    }
    return vertices;
}

std::vector<int> Field(const std::vector<gles::Vertex>& vertices, bool color) {
    std::vector<int> out;
    for (const gles::Vertex& v : vertices) out.push_back(static_cast<int>(color ? v.color[0] : v.position[0]));
    return out;
}

struct AssemblyCase {
    GLenum mode;
    int count;
    GLenum es_mode;
    std::vector<int> order;
    // Each output vertex's colour under flat shading: the provoking vertex's.
    std::vector<int> flat;
};

TEST(GlesPrimitives, AssembleKeepsWindingDropsPartialPrimitivesAndColoursFlatFromTheProvokingVertex) {
    const AssemblyCase cases[] = {
        {GL_QUADS, 9, GL_TRIANGLES, {0, 1, 3, 1, 2, 3, 4, 5, 7, 5, 6, 7}, {3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7}},
        {GL_QUAD_STRIP, 7, GL_TRIANGLES, {0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4}, {3, 3, 3, 3, 3, 3, 5, 5, 5, 5, 5, 5}},
        {GL_TRIANGLE_STRIP, 5, GL_TRIANGLES, {0, 1, 2, 2, 1, 3, 2, 3, 4}, {2, 2, 2, 3, 3, 3, 4, 4, 4}},
        {GL_TRIANGLE_FAN, 4, GL_TRIANGLES, {0, 1, 2, 0, 2, 3}, {2, 2, 2, 3, 3, 3}},
        {GL_TRIANGLES, 8, GL_TRIANGLES, {0, 1, 2, 3, 4, 5}, {2, 2, 2, 5, 5, 5}},
        {GL_POLYGON, 4, GL_TRIANGLES, {0, 1, 2, 0, 2, 3}, {0, 0, 0, 0, 0, 0}},
        {GL_LINES, 5, GL_LINES, {0, 1, 2, 3}, {1, 1, 3, 3}},
        {GL_LINE_STRIP, 3, GL_LINES, {0, 1, 1, 2}, {1, 1, 2, 2}},
        {GL_LINE_LOOP, 3, GL_LINES, {0, 1, 1, 2, 2, 0}, {1, 1, 2, 2, 0, 0}},
        {GL_POINTS, 2, GL_POINTS, {0, 1}, {0, 1}},
        {GL_QUAD_STRIP, 3, GL_TRIANGLES, {}, {}},
    };
    for (const AssemblyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.count << " vertices");
        std::vector<gles::Vertex> smooth, flat;
        EXPECT_EQ(gles::Assemble(c.mode, Numbered(c.count), false, &smooth), c.es_mode);
        gles::Assemble(c.mode, Numbered(c.count), true, &flat);
        EXPECT_EQ(Field(smooth, false), c.order);
        EXPECT_EQ(Field(smooth, true), c.order);
        EXPECT_EQ(Field(flat, false), c.order);
        EXPECT_EQ(Field(flat, true), c.flat);
    }
}

// Every triangle a quad strip makes turns the way its quad does (here
// counter-clockwise, on a strip that bends round), so culling keeps them all.
TEST(GlesPrimitives, QuadStripTrianglesAllFaceTheSameWay) {
    std::vector<gles::Vertex> strip(12);
    for (int k = 0; k < 6; ++k) {
        const float a = static_cast<float>(k) * 0.5f;
        strip[2 * k] = {{std::cos(a), std::sin(a), 0, 1}, {}, {}, {}};
        strip[2 * k + 1] = {{2 * std::cos(a), 2 * std::sin(a), 0, 1}, {}, {}, {}};
    }
    std::vector<gles::Vertex> triangles;
    gles::Assemble(GL_QUAD_STRIP, strip, false, &triangles);
    ASSERT_EQ(triangles.size(), 30u);
    for (size_t t = 0; t < triangles.size(); t += 3) {
        const float* a = triangles[t].position;
        const float* b = triangles[t + 1].position;
        const float* c = triangles[t + 2].position;
        const float area = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
        EXPECT_GT(area, 0) << "triangle " << t / 3;
    }
}

// Control points on z = x * y over x, y in [0, 1] reproduce it exactly: a
// Bezier patch is exact for bilinear functions; the grid is taken in the
// layout the show uses (u the fast index) and in the other.
TEST(GlesEval, BicubicPatchReproducesABilinearSurfaceInEitherLayout) {
    constexpr int kOrder = 4;
    float u_fast[kOrder * kOrder][3], v_fast[kOrder * kOrder][3];
    for (int i = 0; i < kOrder; ++i) {
        for (int j = 0; j < kOrder; ++j) {
            const float x = static_cast<float>(i) / 3, y = static_cast<float>(j) / 3;
            const float p[3] = {2 + 4 * x, -1 + 2 * y, x * y};
            for (int c = 0; c < 3; ++c) {
                u_fast[j * kOrder + i][c] = p[c];
                v_fast[i * kOrder + j][c] = p[c];
            }
        }
    }
    gles::Map2 by_u, by_v;
    by_u.Set(3, 0, 1, 3, kOrder, 0, 1, 3 * kOrder, kOrder, &u_fast[0][0]);
    by_v.Set(3, 0, 1, 3 * kOrder, kOrder, 0, 1, 3, kOrder, &v_fast[0][0]);
    for (float u : {0.0f, 0.25f, 0.6f, 1.0f}) {
        for (float v : {0.0f, 0.1f, 0.5f, 1.0f}) {
            for (const gles::Map2* map : {&by_u, &by_v}) {
                float out[3];
                map->Evaluate(u, v, out);
                EXPECT_NEAR(out[0], 2 + 4 * u, 1e-5);
                EXPECT_NEAR(out[1], -1 + 2 * v, 1e-5);
                EXPECT_NEAR(out[2], u * v, 1e-5);
            }
        }
    }
}

// A curved patch: the corners are its corner points and the centre is the
// Bernstein-weighted mean, which for order 3 weighs 1/16, 1/8 and 1/4.
TEST(GlesEval, QuadraticPatchHitsItsCornersAndWeighsItsCentre) {
    float points[9][2] = {};
    for (int k = 0; k < 9; ++k) points[k][0] = static_cast<float>(k * k);
    gles::Map2 map;
    map.Set(2, 10, 20, 2, 3, -1, 1, 6, 3, &points[0][0]);
    float out[2];
    map.Evaluate(10, -1, out);
    EXPECT_FLOAT_EQ(out[0], 0);
    map.Evaluate(20, -1, out);
    EXPECT_FLOAT_EQ(out[0], 4);
    map.Evaluate(10, 1, out);
    EXPECT_FLOAT_EQ(out[0], 36);
    map.Evaluate(20, 1, out);
    EXPECT_FLOAT_EQ(out[0], 64);
    const float weights[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
    float centre = 0;
    for (int k = 0; k < 9; ++k) centre += weights[k] / 16 * static_cast<float>(k * k);
    map.Evaluate(15, 0, out);
    EXPECT_NEAR(out[0], centre, 1e-4);
}

TEST(GlesMipmaps, SizesRoundToTheNearestPowerOfTwoAsGluChoosesThem) {
    const int cases[][2] = {{1, 1}, {2, 2}, {3, 4}, {5, 4}, {6, 8}, {7, 8}, {256, 256}, {384, 512}, {640, 512}, {767, 512}};
    for (const auto& c : cases) EXPECT_EQ(gles::NearestPowerOfTwo(c[0]), c[1]) << c[0];
}

TEST(GlesMipmaps, HalvingRoundsTheMeanOfTheTexelsItReplaces) {
    // 2 x 2 of two components: (1+2+3+5)/4 = 2.75 -> 3; (0+0+1+0)/4 -> 0.
    const std::vector<uint8_t> square = {1, 0, 2, 0, 3, 1, 5, 0};
    EXPECT_EQ(gles::HalveImage(square, 2, 2, 2), (std::vector<uint8_t>{3, 0}));
    // A row of four: pairs along the only side longer than one.
    const std::vector<uint8_t> row = {10, 13, 255, 254};
    EXPECT_EQ(gles::HalveImage(row, 4, 1, 1), (std::vector<uint8_t>{12, 255}));
    const std::vector<uint8_t> column = {0, 1, 100, 200};
    EXPECT_EQ(gles::HalveImage(column, 1, 4, 1), (std::vector<uint8_t>{1, 150}));
    // 4 x 2 to 2 x 1: each output from its own 2 x 2 block.
    const std::vector<uint8_t> wide = {0, 0, 100, 100, 4, 4, 200, 200};
    EXPECT_EQ(gles::HalveImage(wide, 4, 2, 1), (std::vector<uint8_t>{2, 150}));
}

TEST(GlesMipmaps, ScalingAveragesAreasAndKeepsFlatPictures) {
    const std::vector<uint8_t> ramp = {0, 30, 60, 90, 120, 150};
    // Six to two: each output the mean of three.
    EXPECT_EQ(gles::ScaleImage(ramp, 6, 1, 1, 2, 1), (std::vector<uint8_t>{30, 120}));
    // Three to two: each output covers one and a half input texels.
    const std::vector<uint8_t> three = {0, 60, 120};
    EXPECT_EQ(gles::ScaleImage(three, 3, 1, 1, 2, 1), (std::vector<uint8_t>{20, 100}));
    const std::vector<uint8_t> flat(5 * 3 * 3, 77);
    EXPECT_EQ(gles::ScaleImage(flat, 5, 3, 3, 8, 4), std::vector<uint8_t>(8 * 4 * 3, 77));
}

TEST(GlesMatrix, ProductsApplyTheRightHandMatrixFirst) {
    auto apply = [](const EsMatrix& m, float x, float y, float z, float out[3]) {
        for (int r = 0; r < 3; ++r) out[r] = m.m[r] * x + m.m[4 + r] * y + m.m[8 + r] * z + m.m[12 + r];
    };
    float out[3];
    apply(EsMatrix::Translation(1, 2, 3) * EsMatrix::Scaling(2, 2, 2), 1, 1, 1, out);
    EXPECT_FLOAT_EQ(out[0], 3);
    EXPECT_FLOAT_EQ(out[1], 4);
    EXPECT_FLOAT_EQ(out[2], 5);
    // 90 degrees about +z turns +x to +y; the axis need not be of unit length.
    apply(EsMatrix::Rotation(90, 0, 0, 0.1f), 1, 0, 0, out);
    EXPECT_NEAR(out[0], 0, 1e-6);
    EXPECT_NEAR(out[1], 1, 1e-6);
    apply(EsMatrix::Rotation(90, 1, 0, 0), 0, 1, 0, out);
    EXPECT_NEAR(out[1], 0, 1e-6);
    EXPECT_NEAR(out[2], 1, 1e-6);
}

TEST(GlesMatrix, NormalMatrixIsTheInverseTransposeAndStacksRefuseUnderflow) {
    float n[9];
    (EsMatrix::Rotation(30, 0, 1, 0) * EsMatrix::Scaling(2, 4, 8)).NormalMatrix(n);
    // For R * S the inverse transpose is R * S^-1.
    const EsMatrix expected = EsMatrix::Rotation(30, 0, 1, 0) * EsMatrix::Scaling(0.5f, 0.25f, 0.125f);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(n[c * 3 + r], expected.m[c * 4 + r], 1e-6) << c << "," << r;

    EsMatrixStack stack(2);
    stack.Top() = EsMatrix::Translation(5, 0, 0);
    EXPECT_TRUE(stack.Push());
    EXPECT_FALSE(stack.Push());
    stack.Top() = EsMatrix::Identity();
    EXPECT_TRUE(stack.Pop());
    EXPECT_FLOAT_EQ(stack.Top().m[12], 5);
    EXPECT_FALSE(stack.Pop());
    EXPECT_FLOAT_EQ(stack.Top().m[12], 5);
}

}  // namespace
