#include <cmath>

#include "acts_scene.h"
#include "demo/acts.h"

namespace {

class ActsCapture : public ActsScene {
protected:
    // A square star of one mesh from (0.2, 0.2) to (0.6, 0.6), facing the eye,
    // its material a dim red so that nine copies stay below white.
    void MakeSquareStar(uint8_t red) {
        StarModel.materials.resize(1);
        UsePicture(StarModel.materials[0].texture, SolidTexture(red, 0, 0), nullptr);
        StarModel.meshes.resize(1);
        MeshRecord& mesh = StarModel.meshes[0];
        mesh.vertices = {0.2f, 0.2f, 0, 0.6f, 0.2f, 0, 0.6f, 0.6f, 0, 0.2f, 0.6f, 0};
        mesh.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        mesh.groups.resize(1);
        mesh.groups[0].indices = {0, 1, 2, 0, 2, 3};
        mesh.groups[0].material = 0;
        StarModel.lit = false;
    }
    // Where the captured square lands in the stack, and where the star itself.
    static constexpr int kStackX = 427, kStackY = 327;
    static constexpr int kStarX = 593, kStarY = 480;
};

TEST_F(ActsCapture, StackShowsTheStarCapturedInTheSameFrame) {
    MakeSquareStar(24);
    At(60, 0);
    DemoClock.seconds = 0;  // no turn yet: the star faces the eye
    DrawStarCaptureAct();
    const std::vector<uint8_t> first = gl.ReadPixels();
    EXPECT_GT(Channel(first, kStarX, kStarY, 0), 15);
    // Nine additive copies of the dim capture.
    EXPECT_NEAR(Channel(first, kStackX, kStackY, 0), 9 * 24, 12);
    EXPECT_EQ(Channel(first, 800 - kStackX, kStackY, 0), 0);

    // Move the star to the other side: the stack follows in the very same frame.
    StarModel.meshes[0].pos_x = -0.8f;
    DrawStarCaptureAct();
    const std::vector<uint8_t> second = gl.ReadPixels();
    EXPECT_EQ(Channel(second, kStackX, kStackY, 0), 0);
    EXPECT_NEAR(Channel(second, 800 - kStackX, kStackY, 0), 9 * 24, 12);
    EXPECT_EQ(Channel(second, 128 / 2, 96 / 2, 0), 0) << "the small capture must not stay on screen";
}

TEST_F(ActsCapture, SecondCaptureStacksThreeCopiesDepthOffsetByTheThirdSpread) {
    MakeSquareStar(24);
    At(81, 0);
    DemoClock.seconds = 0;  // the star bobs at -1.5 - sin 0
    TimelineState.text_spread[2] = 0;
    DrawSecondCapture();
    // Closer capture (-1.0): the square is larger in the image, three copies deep.
    const std::vector<uint8_t> frame = gl.ReadPixels();
    int brightest = 0;
    for (int x = 400; x < 520; ++x) brightest = std::max<int>(brightest, Channel(frame, x, 350, 0));
    EXPECT_NEAR(brightest, 3 * 24, 8);
    // Far back, the stack shrinks to the centre.
    TimelineState.text_spread[2] = 40;
    DrawSecondCapture();
    const std::vector<uint8_t> far = gl.ReadPixels();
    for (int x = 400; x < 520; ++x) EXPECT_EQ(Channel(far, x, 350, 0), 0) << x;
}

TEST_F(ActsCapture, GridStripsScrollByOneRepeatPerSecond) {
    // One bright texel in eight across the strip texture.
    std::vector<uint8_t> rgb(8 * 3, 0);
    rgb[0] = 255;
    SceneTextures[2] = MakeTexture(8, 1, rgb);
    auto bright_columns = [&](float seconds) {
        DemoClock.seconds = seconds;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawGridStrips();
        const std::vector<uint8_t> frame = gl.ReadPixels();
        std::vector<int> columns;
        for (int x = 0; x < 800; ++x)
            if (Channel(frame, x, 155, 0) > 128 && (x == 0 || Channel(frame, x - 1, 155, 0) <= 128)) columns.push_back(x);
        // The upper strip carries the same pattern.
        for (int x = 0; x < 800; ++x) EXPECT_EQ(Channel(frame, x, 155, 0), Channel(frame, x, 445, 0));
        return columns;
    };
    const std::vector<int> at3 = bright_columns(3.0f);
    ASSERT_GE(at3.size(), 4u);
    const std::vector<int> at4 = bright_columns(4.0f);
    ASSERT_EQ(at3.size(), at4.size());
    for (size_t i = 0; i < at3.size(); ++i) EXPECT_NEAR(at3[i], at4[i], 1);
    // A quarter second moves the pattern a quarter repeat (20 units on the far plane) to the left.
    const double repeat = 20 / (2 * std::tan(22.5 * M_PI / 180) * 4 / 3 * 100) * 800;
    const std::vector<int> later = bright_columns(3.25f);
    ASSERT_FALSE(later.empty());
    bool matched = false;
    for (int x : at3)
        if (std::fabs((x - repeat / 4) - later[0]) <= 2) matched = true;
    EXPECT_TRUE(matched) << later[0];
}

// A 64 x 64 atlas where every cell lights only the middle half of its width,
// so neighbouring glyphs never overlap.
GLuint CellFont() {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint8_t v = (x % 4 == 1 || x % 4 == 2) ? 255 : 0;
            rgb.insert(rgb.end(), {v, v, v});
        }
    return MakeTexture(64, 64, rgb);
}

TEST_F(ActsCapture, ScrollerLinesThreeAndFourFadeAsTheFirstPairSplits) {
    char font_path[] = "textures/fonts.bmp";
    UsePicture(FontTexture, CellFont(), font_path);
    DemoClock.delta = 0;  // spreads hold still between the two frames compared
    struct Case {
        float s0;
        double alpha;
    };
    for (Case c : {Case{0.9f, 0.6}, Case{1.2f, 0.3}, Case{1.5f, 0.0}, Case{1.8f, 0.0}}) {
        for (int line : {3, 4}) {
            SCOPED_TRACE(testing::Message() << "line " << line << " s0 " << c.s0);
            const int row = line == 3 ? 20 : 50;
            // Line 3 at y 0.5 and line 4 at y -0.5, glyphs at depth 2.
            const int y = line == 3 ? 481 : 119;
            auto frame_at = [&](int r) {
                At(57, r);
                TimelineState.text_spread[0] = c.s0;
                TimelineState.text_spread[1] = 0;
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                DrawStarCaptureAct();
                return gl.ReadPixels();
            };
            const std::vector<uint8_t> without = frame_at(row - 1);
            const std::vector<uint8_t> with = frame_at(row);
            // Between the split copies of the first pair (x from -0.08 to 0.46 at
            // depth 2), the most common brightness the line adds where nothing else is.
            int counts[256] = {};
            for (int x = 400; x < 550; ++x)
                for (int dy = -15; dy <= 15; ++dy)
                    if (Channel(without, x, y + dy, 0) == 0) ++counts[Channel(with, x, y + dy, 0)];
            int added = 0, seen = 0;
            for (int v = 1; v < 256; ++v)
                if (counts[v] > seen) {
                    seen = counts[v];
                    added = v;
                }
            EXPECT_NEAR(added, 255 * c.alpha, 4);
        }
    }
}

TEST_F(ActsCapture, TunnelZoomPushesTheStackBackAtTwoUnitsPerSecond) {
    DemoClock.delta = 0.25f;
    At(60, 0);
    DrawStarCaptureAct();
    EXPECT_EQ(TimelineState.text_spread[2], 0.0f);
    At(65, 10);
    for (int frame = 0; frame < 4; ++frame) DrawStarCaptureAct();
    EXPECT_FLOAT_EQ(TimelineState.text_spread[2], 2.0f);
}

}  // namespace
