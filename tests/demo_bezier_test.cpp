/*
 * Checks the waving Bezier patch in a real GL context: the control points computed from
 * DemoClock.seconds, the copy of them loaded into the GL evaluator map, the state left behind and
 * the pixels drawn. Each test gets a fresh context and show state from BezierTest, then sets the
 * time or GL state it needs before drawing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "demo/bezier.h"
#include "demo/show_state.h"
#include "demo_support.h"
#include "diag/display.h"
#include "support/gl_test_context.h"

namespace {

class BezierTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        SetShowView(800, 600);
        glDisable(GL_TEXTURE_2D);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ResetShowState();
    }

    // Counts pixels with any red at all, which works because SetUp and the tests clear to black.
    int RedPixels() {
        const std::vector<uint8_t> rgb = gl.ReadPixels();
        int count = 0;
        for (size_t i = 0; i < rgb.size(); i += 3) count += rgb[i] > 0;
        return count;
    }

    // A member, so that the context exists before SetUp and lasts until the fixture is destroyed.
    GlTestContext gl;
};

// At show time 0 the wave has folded the flat square like this.
const GLfloat kPointsAtZero[16][3] = {
    {-2, 0, 0},    {-0.5f, -2, 0},   {0.5f, -2, 0},   {2, 0, 0},
    {0, -0.5f, 0}, {-0.5f, -0.5f, 0}, {0, -0.5f, 0},   {-2, -0.5f, 0},
    {-2, 0, 0},    {-0.5f, 0.5f, 0},  {0, 0.5f, 0},    {-1, 0.5f, 0},
    {-1, 0, 0},    {-0.5f, 2, 0},    {0.5f, 2, 0},    {2, 0, 0},
};

TEST_F(BezierTest, WaveAtTimeZeroFoldsTheControlPointsAndLoadsThemIntoTheMap) {
    SetupBezierGrid();
    DrawBezierWave();
    // GL hands the map back u-major: point (i, j) at 4 * i + j.
    GLfloat loaded[16][3];
    glGetMapfv(GL_MAP2_VERTEX_3, GL_COEFF, &loaded[0][0]);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            for (int c = 0; c < 3; ++c) {
                // The two arrays are transposed: point (1, 0) is bezier_points[1] but loaded[4].
                EXPECT_FLOAT_EQ(bezier_points[4 * j + i][c], kPointsAtZero[4 * j + i][c])
                    << "point " << i << "," << j;
                EXPECT_FLOAT_EQ(loaded[4 * i + j][c], kPointsAtZero[4 * j + i][c])
                    << "map point " << i << "," << j;
            }
        }
    }
    GLint order[2];
    glGetMapiv(GL_MAP2_VERTEX_3, GL_ORDER, order);
    EXPECT_EQ(order[0], 4);
    EXPECT_EQ(order[1], 4);
}

TEST_F(BezierTest, WaveIsAFunctionOfShowTimeAlone) {
    DemoClock.seconds = 100;
    DrawBezierWave();
    // A second draw at the same time must not move the points further.
    DrawBezierWave();
    EXPECT_FLOAT_EQ(bezier_points[4][0], 10);  // point (0, 1): the square root of the time
    // With the time at 100, sin(10) below takes its square root and cos(200) its double.
    EXPECT_FLOAT_EQ(bezier_points[0][0], static_cast<float>(-2 * std::cos(100.0)));
    EXPECT_FLOAT_EQ(bezier_points[3][1], static_cast<float>(std::sin(10.0)));
    EXPECT_FLOAT_EQ(bezier_points[12][0], static_cast<float>(-std::cos(200.0)));
    EXPECT_FLOAT_EQ(bezier_points[5][0], -0.5f);  // never moved
}

TEST_F(BezierTest, WaveLeavesBlendingOnAndTheFillPlaceOnTheMatrix) {
    SetupBezierGrid();
    glDisable(GL_BLEND);
    DrawBezierWave();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // Column by column: the last four numbers hold the translation (-0.5, 0, -5).
    const GLfloat expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.5f, 0, -5, 1};
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], expected[i]) << i;
}

TEST_F(BezierTest, PatchDrawsOnlyWithTheEvaluatorsOn) {
    for (bool setup : {false, true}) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Turned off in each pass, so the pass without SetupBezierGrid starts with no evaluator
        // enabled.
        glDisable(GL_MAP2_VERTEX_3);
        glDisable(GL_MAP2_TEXTURE_COORD_2);
        if (setup) SetupBezierGrid();
        DrawBezierWave();
        if (setup) {
            EXPECT_GT(RedPixels(), 1000);
        } else {
            EXPECT_EQ(RedPixels(), 0);
        }
    }
}

TEST_F(BezierTest, ControlPointsDrawYellowDots) {
    glLoadIdentity();
    glTranslatef(0, 0, -5);
    DrawBezierControlPoints();
    // Point (1, 1) at (-0.5, -0.5) lies 0.5 / (5 tan 22.5) of the half height below the middle.
    uint8_t rgb[3];
    // Both offsets come to 72.4 pixels: 0.5 / 2.071 is 0.2414, times 300 down, and divided by 4/3,
    // times 400 across. The dot is read at (327, 227).
    const int x = static_cast<int>(400 - 0.5 / (5 * 0.41421356 * 4 / 3) * 400);
    const int y = static_cast<int>(300 - 0.5 / (5 * 0.41421356) * 300);
    gl.Pixel(x, y, rgb);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 255);
    EXPECT_EQ(rgb[2], 0);
}

}  // namespace
