#include <gtest/gtest.h>

#include <vector>

#include "demo/overlay.h"
#include "demo/show_state.h"
#include "demo_support.h"
#include "diag/display.h"
#include "support/gl_test_context.h"

namespace {

// A 1 x 1 square at depth 2 covers x and y from 219 to 581 (and 119 to 481)
// around the middle of the picture.
constexpr float kDepth = -2;

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        SetShowView(800, 600);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        // The frame under the overlay: mid grey everywhere.
        glClearColor(0.4f, 0.4f, 0.4f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ResetShowState();
    }

    // Two texel rows: the first (t = 0) black, the second white.
    GLuint FirstRowBlackMask() { return MakeTexture(1, 2, {0, 0, 0, 255, 255, 255}); }

    // Wraps a GL texture in a texture object with its own path identity.
    RvTexture Wrap(GLuint name, char* path) {
        RvTexture texture;
        texture.texture_id = name;
        texture.path = path;
        return texture;
    }

    void ExpectPixel(int x, int y, int red, int green, int blue) {
        uint8_t rgb[3];
        gl.Pixel(x, y, rgb);
        EXPECT_NEAR(rgb[0], red, 2) << x << "," << y;
        EXPECT_NEAR(rgb[1], green, 2) << x << "," << y;
        EXPECT_NEAR(rgb[2], blue, 2) << x << "," << y;
    }

    void ExpectRestoredState() {
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    }

    GlTestContext gl;
    char logo_path[8] = "logo";
    char mask_path[8] = "mask";
};

// The logo's colour (0.2, 0.5, 0.1) is 51, 128, 26; the frame is 102 grey.
TEST_F(OverlayTest, MaskedLogoShowsPictureAloneWhereMaskIsBlack) {
    RvTexture logo = Wrap(MakeSolidTexture(51, 128, 26), logo_path);
    // A JPEG's first row is its top: black there cuts the top half out.
    RvTexture mask = Wrap(FirstRowBlackMask(), mask_path);
    DrawMaskedLogo(logo, mask, -0.5f, -0.5f, kDepth);
    ExpectPixel(400, 400, 51, 128, 26);        // top half: picture alone
    ExpectPixel(400, 200, 153, 230, 128);      // bottom half: frame plus picture
    ExpectPixel(100, 300, 102, 102, 102);      // outside: the frame untouched
    ExpectRestoredState();
}

TEST_F(OverlayTest, MaskedQuadShowsBmpUprightBelowItsCorner) {
    const GLuint texture = MakeSolidTexture(51, 128, 26);
    // A BMP's first row is its bottom: black there cuts the bottom half out.
    DrawMaskedQuad(texture, FirstRowBlackMask(), -0.5f, 0.5f, kDepth);
    ExpectPixel(400, 400, 153, 230, 128);
    ExpectPixel(400, 200, 51, 128, 26);
    ExpectPixel(100, 300, 102, 102, 102);
    ExpectRestoredState();
}

TEST_F(OverlayTest, LogoAsItsOwnMaskDrawsOnePassWithCallersBlending) {
    RvTexture picture = Wrap(MakeSolidTexture(51, 128, 26), logo_path);
    struct Case {
        bool blend;
        int red;
    };
    for (const Case c : {Case{false, 51}, Case{true, 153}}) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBlendFunc(GL_ONE, GL_ONE);
        if (c.blend) glEnable(GL_BLEND); else glDisable(GL_BLEND);
        DrawMaskedLogo(picture, picture, -0.5f, -0.5f, kDepth);
        ExpectPixel(400, 300, c.red, c.blend ? 230 : 128, c.blend ? 128 : 26);
        ExpectRestoredState();
    }
}

TEST_F(OverlayTest, FadesDrawTheirAlphaThenStepIt) {
    const GLuint white = MakeSolidTexture(255, 255, 255);
    glClearColor(0, 0, 0, 1);
    struct Case {
        bool fade_in;
        float before;
        double shown;
        float after;
    };
    const Case cases[] = {
        {true, 0.0f, 0.0, 0.1f}, {true, 0.5f, 0.5, 0.6f}, {true, 1.05f, 1.0, 1.15f},
        {false, 1.0f, 1.0, 0.9f}, {false, 0.3f, 0.3, 0.2f}, {false, -0.2f, 0.0, -0.3f},
    };
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        if (c.fade_in) {
            fade_in_alpha = c.before;
            FadeInQuad(white, 0.1f);
            EXPECT_FLOAT_EQ(fade_in_alpha, c.after);
        } else {
            fade_out_alpha = c.before;
            FadeOutQuad(white, 0.1f);
            EXPECT_FLOAT_EQ(fade_out_alpha, c.after);
        }
        // The quad fills the whole view, corners included.
        for (auto [x, y] : {std::pair{0, 0}, {799, 599}, {400, 300}}) {
            const int v = static_cast<int>(c.shown * 255 + 0.5);
            ExpectPixel(x, y, v, v, v);
        }
        ExpectRestoredState();
    }
}

}  // namespace
