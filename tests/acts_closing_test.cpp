#include <cmath>

#include "acts_scene.h"
#include "demo/acts.h"

namespace {

using ActsClosing = ActsScene;

TEST_F(ActsClosing, GreetingsJoinOneByOneAtTheirRows) {
    char font_path[] = "textures/fonts.bmp";
    UsePicture(FontTexture, SolidTexture(255, 255, 255), font_path);
    DemoClock.delta = 1.0f;  // each greeting drawn adds 0.1 to its own spread
    struct Case {
        int order, row, drawn;  // greetings 1 to `drawn`
    };
    const Case cases[] = {
        {72, 0, 1},   {72, 70, 1},  {72, 71, 2},  {72, 120, 2}, {72, 121, 3}, {73, 0, 3},
        {73, 40, 3},  {73, 41, 4},  {73, 80, 4},  {73, 81, 5},  {73, 120, 5}, {73, 121, 6},
        {74, 40, 6},  {74, 41, 7},  {75, 0, 7},   {83, 127, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.order << ":" << c.row);
        At(c.order, c.row);
        for (float& spread : TimelineState.text_spread) spread = 1.0f;
        DrawGreetings();
        for (int i = 0; i < 7; ++i)
            EXPECT_FLOAT_EQ(TimelineState.text_spread[i], i < c.drawn ? 1.1f : 1.0f) << "greeting " << i + 1;
    }
}

TEST_F(ActsClosing, LatticeLeavesTheScreenWhenTheTangentNearsZero) {
    SceneTextures[12] = SolidTexture(255, 255, 255);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    auto red_pixels = [&](double seconds) {
        DemoClock.seconds = static_cast<float>(seconds);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawLattice();
        const std::vector<uint8_t> frame = gl.ReadPixels();
        int count = 0;
        for (size_t i = 0; i < frame.size(); i += 3) count += frame[i] > 0;
        return count;
    };
    // Half-turns of 2 s, a few minutes into the show: the tangent is near 0.
    for (int k : {130, 140, 151}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(red_pixels(k * M_PI / 2), 0);
        EXPECT_GT(red_pixels(k * M_PI / 2 + M_PI / 8), 1000);
    }
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_MAP2_VERTEX_3));
}

class ActsCredits : public ActsScene {
protected:
    void SetUp() override {
        ActsScene::SetUp();
        // Only the top picture shows: white, cut out by a black mask.
        GLuint white = SolidTexture(255, 255, 255);
        UsePicture(PictureTextures[6], white, top_path);
        UsePicture(PictureTextures[7], black, top_mask_path);
        for (int slot : {19, 23, 25}) SceneTextures[slot] = white;
        UsePicture(PictureTextures[0], black, logo_path);
        UsePicture(PictureTextures[1], white, logo_mask_path);
    }
    // The height (eye units at depth 2.5) of the top edge of the white picture.
    double TopEdge() {
        const std::vector<uint8_t> frame = gl.ReadPixels();
        for (int y = 599; y >= 0; --y)
            if (Channel(frame, 400, y, 1) > 200) return (y + 1 - 300) / 300.0 * std::tan(22.5 * M_PI / 180) * 2.5;
        return -100;
    }
    // One frame of 1/50 s at the given position.
    double Frame(int order, int row) {
        At(order, row);
        DemoClock.delta = 0.02f;
        DemoClock.seconds += DemoClock.delta;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawEndCredits();
        return TopEdge();
    }
    char top_path[20] = "textures/779.jpg";
    char top_mask_path[24] = "textures/779mask.jpg";
    char logo_path[24] = "textures/kvlogo.jpg";
    char logo_mask_path[28] = "textures/kvlogo5mask.jpg";
};

TEST_F(ActsCredits, ColumnStandsStillForSixRowsThenRisesAThirdOfAUnitPerSecond) {
    TimelineState.text_spread[0] = 0.8f;  // what the greetings left
    const double held = Frame(84, 0);
    // s0 restarts at 0 plus one frame: the top edge near y = -1.
    EXPECT_NEAR(held, -1.0, 0.01);
    for (int row = 0; row <= 5; ++row)
        for (int frame = 0; frame < 10; ++frame) EXPECT_NEAR(Frame(84, row), held, 0.005) << row;
    double edge = 0;
    for (int frame = 0; frame < 150; ++frame) edge = Frame(84, 6 + frame / 10);
    // 150 frames of 0.02 s: one unit higher (the first was already counted from 0).
    EXPECT_NEAR(edge - held, 150 * 0.02 / 3, 0.01);
    EXPECT_GT(Frame(85, 0), edge);
}

}  // namespace
