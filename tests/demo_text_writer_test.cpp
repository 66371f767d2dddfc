#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo/assets.h"
#include "demo/show_state.h"
#include "demo/text_writer.h"
#include "demo_support.h"
#include "diag/display.h"
#include "support/gl_test_context.h"

namespace {

// Glyphs are drawn one unit behind the pen; with the pen at depth 1 they lie
// at depth 2, where one unit spans 362 pixels across and 362 up.
constexpr double kPixelsPerUnit = 300 / (2 * 0.41421356);

class TextWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        SetShowView(800, 600);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(1, 1, 1, 1);
        ResetShowState();
        // A 256 x 256 atlas whose cell for code n is filled with red n and
        // green 200; rows of cells count from the top of the picture, which
        // is the last texel row.
        std::vector<uint8_t> rgb(256 * 256 * 3);
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                const int code = (15 - y / 16) * 16 + x / 16;
                uint8_t* texel = &rgb[(y * 256 + x) * 3];
                texel[0] = static_cast<uint8_t>(code);
                texel[1] = 200;
                texel[2] = 0;
            }
        }
        atlas = MakeTexture(256, 256, rgb);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }

    // The red of the picture at a point of the glyph plane, a quarter glyph
    // left of the pen so that the next glyph's square does not cover it.
    int CodeAt(float pen_x, float pen_y) {
        const int x = static_cast<int>(400 + (pen_x - 0.03) * kPixelsPerUnit);
        const int y = static_cast<int>(300 + pen_y * kPixelsPerUnit);
        uint8_t rgb[3];
        gl.Pixel(x, y, rgb);
        return rgb[1] == 0 ? -1 : rgb[0];
    }

    GlTestContext gl;
    GLuint atlas = 0;
};

TEST_F(TextWriterTest, GlyphsComeFromTheirAtlasCells) {
    struct Case {
        std::string text;
        std::vector<int> codes;  // expected code at each pen position
    };
    const Case cases[] = {
        {"A", {65}},
        {"0z", {48, 'z'}},
        {std::string("\x01\xff\x80", 3), {1, 255, 128}},
        {std::string(1, '\0') + "x", {}},  // a C string ends at its first NUL
    };
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        glBindTexture(GL_TEXTURE_2D, atlas);
        DrawText(c.text.c_str(), -0.2f, 0.1f, -1);
        for (size_t i = 0; i < c.codes.size(); ++i) {
            EXPECT_EQ(CodeAt(-0.2f + 0.0625f * i, 0.1f), c.codes[i]) << c.text << " #" << i;
        }
        if (c.codes.empty()) {
            EXPECT_EQ(CodeAt(-0.2f, 0.1f), -1);
        }
    }
}

TEST_F(TextWriterTest, BarBreaksTheLineBackToTheStartX) {
    glLoadIdentity();
    glBindTexture(GL_TEXTURE_2D, atlas);
    DrawText("|AB|C||D", -0.2f, 0.2f, -1);
    EXPECT_EQ(CodeAt(-0.2f, 0.2f), -1);  // the leading bar draws nothing
    EXPECT_EQ(CodeAt(-0.2f, 0.11f), 'A');
    EXPECT_EQ(CodeAt(-0.1375f, 0.11f), 'B');
    EXPECT_EQ(CodeAt(-0.2f, 0.02f), 'C');
    EXPECT_EQ(CodeAt(-0.2f, -0.16f), 'D');
}

TEST_F(TextWriterTest, EmptyTextLeavesTheModelviewTranslated) {
    glLoadIdentity();
    DrawText("", 0.5f, -0.25f, -3);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[12], 0.5f);
    EXPECT_FLOAT_EQ(m[13], -0.25f);
    EXPECT_FLOAT_EQ(m[14], -3);
}

TEST_F(TextWriterTest, SplitTextAddsHalfBrightCopiesPushedApartBySpread) {
    FontTexture.texture_id = atlas;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    struct Case {
        float delta, spread, returned;
        int middle;  // red at the pen: code 'P' (80) times half, once per covering copy
    };
    const Case cases[] = {
        {0, 0, 0, 160},        // four copies on top of each other
        {1.0f, 0.4f, 0.5f, 0},  // copies moved away from the pen
    };
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        DemoClock.delta = c.delta;
        EXPECT_FLOAT_EQ(DrawSplitText("P", 0.1f, c.spread), c.returned);
        EXPECT_NEAR(CodeAt(-0.37f + 0.03f, 0.1f), c.middle == 0 ? -1 : c.middle, 2);
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        glDisable(GL_DEPTH_TEST);
    }
    // With a spread of 0.5 the first copy stands 0.5 above the pen.
    EXPECT_NEAR(CodeAt(-0.37f + 0.03f, 0.6f), 40, 2);
}

}  // namespace
