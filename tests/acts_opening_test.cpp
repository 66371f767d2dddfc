/*
 * Draws the line sweep and the opening tunnel into an 800 x 600 context and checks the pixels read
 * back. Each case clears the buffers, sets the position, clock or timeline state it depends on,
 * calls the draw function and samples the frame. Expected columns come from ColumnAtDepthOne,
 * which works the projection out by hand. Test textures are solid colours, so one channel tells
 * which surface a pixel shows.
 */
#include <cmath>
#include <set>

#include "acts_scene.h"
#include "demo/acts.h"

namespace {

using ActsOpening = ActsScene;

// The screen column of x at depth 1 under the show's projection.
int ColumnAtDepthOne(float x) {
    // Half the height at depth 1 under a 45 degree view, widened by 4:3, is about 0.5523. So x =
    // -0.49 gives 400 - 354.9, column 45, and x = -0.51 gives column 30.
    const double half_width = std::tan(22.5 * M_PI / 180) * 800.0 / 600.0;
    return static_cast<int>(std::floor(400 + x / half_width * 400));
}

TEST_F(ActsOpening, SweepLinesStandWhereThePhaseFansThemOut) {
    SceneTextures[13] = SolidTexture(255, 255, 255);
    struct Case {
        float phase_before;
        float phase_drawn;
    };
    // The phase wraps to 0 once it has reached 0.6.
    for (Case c : {Case{0.05f, 0.05f}, Case{0.037f, 0.037f}, Case{0.6f, 0.0f}}) {
        SCOPED_TRACE(c.phase_before);
        // Blending adds to the frame, so the previous case's lines would otherwise show as
        // unexpected ones.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        TimelineState.sweep_phase = c.phase_before;
        DrawLineSweep();
        EXPECT_EQ(TimelineState.sweep_phase, c.phase_drawn);
        const float p = c.phase_drawn;
        std::set<int> want;
        for (float i = 1; i <= 10; i += 1)
            for (float x : {p * i, p * i + 0.001f, -i * p - 0.4f, -i * p - 0.401f, (i / 4) * p - 0.4f,
                            (i / 4) * p - 0.401f})
                want.insert(ColumnAtDepthOne(x));
        // The backdrop is red; only the lines add green.
        const std::vector<uint8_t> frame = gl.ReadPixels();
        for (int x = 0; x < 800; ++x) {
            const bool lit = Channel(frame, x, 300, 1) > 20;
            const bool near = want.count(x) || want.count(x - 1) || want.count(x + 1);
            if (lit) {
                EXPECT_TRUE(near) << "unexpected line at column " << x;
            }
            if (want.count(x)) {
                const bool seen = lit || Channel(frame, x - 1, 300, 1) > 20 || Channel(frame, x + 1, 300, 1) > 20;
                EXPECT_TRUE(seen) << "missing line at column " << x;
            }
        }
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    }
}

class ActsOpeningTunnel : public ActsScene {
protected:
    void SetUp() override {
        // The base goes first, since it resets the picture slots to black with no path.
        ActsScene::SetUp();
        UsePicture(PictureTextures[2], SolidTexture(0, 0, 255), logo_path);
        UsePicture(PictureTextures[3], black, mask_path);
        UsePicture(PictureTextures[5], SolidTexture(0, 255, 0), ready_path);
    }
    // The left edge of the blue title logo in the middle row.
    int LogoLeftEdge() {
        const std::vector<uint8_t> frame = gl.ReadPixels();
        for (int x = 0; x < 800; ++x)
            if (Channel(frame, x, 300, 2) > 128) return x;
        return -1;
    }
    // UsePicture takes a writable char*, which a string literal does not give; as members the
    // arrays outlive SetUp.
    char logo_path[24] = "textures/tarnwick.jpg";
    char mask_path[28] = "textures/tarnwickmask.jpg";
    char ready_path[20] = "textures/ready.jpg";
};

TEST_F(ActsOpeningTunnel, TitleLogoTremblesByAHundredthAlongTheDiagonal) {
    At(50, 0);
    DemoClock.seconds = 0;  // cos 0 = 1: the logo at -0.49
    DrawOpeningTunnel();
    const int right = LogoLeftEdge();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DemoClock.seconds = static_cast<float>(M_PI / 50);  // cos = -1: at -0.51
    DrawOpeningTunnel();
    const int left = LogoLeftEdge();
    // The expected columns, 45 and 30, are far enough apart that a still logo fails one check.
    EXPECT_NEAR(right, ColumnAtDepthOne(-0.49f), 1);
    EXPECT_NEAR(left, ColumnAtDepthOne(-0.51f), 1);
}

TEST_F(ActsOpeningTunnel, ReadyPictureCoversTheLogoFromRow122OfOrder55) {
    struct Case {
        int order, row;
        bool ready;
    };
    // Rows 121 and 122 bracket the switch, and order 54 shows that the row alone does not bring
    // it.
    for (Case c : {Case{55, 121, false}, Case{55, 122, true}, Case{55, 127, true}, Case{54, 122, false}}) {
        SCOPED_TRACE(testing::Message() << c.order << ":" << c.row);
        At(c.order, c.row);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawOpeningTunnel();
        uint8_t rgb[3];
        gl.Pixel(400, 300, rgb);
        EXPECT_EQ(rgb[1] > 200, c.ready);
        // Opaque: none of the blue logo shows through the ready picture.
        EXPECT_EQ(rgb[2] > 200, !c.ready);
    }
}

TEST_F(ActsOpeningTunnel, TunnelWearsTheTextureOfItsSlotIndex) {
    SceneTextures[2] = SolidTexture(60, 0, 0);
    SceneTextures[12] = SolidTexture(140, 0, 0);
    SceneTextures[11] = SolidTexture(220, 0, 0);
    At(50, 0);
    for (int slot : {2, 12, 11}) {
        TimelineState.tunnel_texture_index = slot;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawOpeningTunnel();
        // Column 10 lies left of the logo, whose edge is near 45 with the clock at 0.
        EXPECT_NEAR(Red(10, 300), slot == 2 ? 60 : slot == 12 ? 140 : 220, 4) << slot;
    }
}

}  // namespace
