/*
 * Draws the tunnel, backdrop, star and corridor effects and checks them through the modelview
 * matrix, GL state and pixels they leave behind; the random helper, superformula and show texts
 * are tested without a scene. Tunnel depth, tunnel angle and backdrop phase are globals that move
 * on with each draw call, so the number and order of calls inside a test decide the expected
 * values. Time is set by hand in DemoClock before drawing, which makes the results repeatable.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "acts_scene.h"
#include "demo/show_texts.h"

namespace {

using ActsEffects = ActsScene;

// The roll (degrees about z) and the z translation of the modelview matrix.
void ReadModelview(float* roll, float* z) {
    // OpenGL stores matrices by column: m[0] and m[1] hold the cosine and sine of a turn about z,
    // and m[14] the z translation. atan2 yields -180 to 180 degrees, so larger rolls would come
    // back wrapped.
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    *roll = static_cast<float>(std::atan2(m[1], m[0]) * 180.0 / M_PI);
    *z = m[14];
}

TEST_F(ActsEffects, TunnelSlidesThroughOneSegmentEvery150CallsAndRollsOneCallLate) {
    // Each call moves the depth by 0.2 from 30, hence -29.8 and then -29.6. The roll comes from
    // the angle stored by the call before: the first call shows the initial 0.1 and stores 7,
    // which only the second one shows.
    float roll = 0, z = 0;
    DemoClock.seconds = 7.0f;
    DrawCylinderTunnel(black);
    ReadModelview(&roll, &z);
    EXPECT_NEAR(roll, 0.1f, 1e-4);
    // The last of the four segments lies 90 units beyond the first.
    EXPECT_NEAR(z, -29.8f - 90, 1e-4);
    EXPECT_FLOAT_EQ(tunnel_angle, 7.0f);

    DemoClock.seconds = 9.0f;
    DrawCylinderTunnel(black);
    ReadModelview(&roll, &z);
    EXPECT_NEAR(roll, 7.0f, 1e-4);
    EXPECT_NEAR(z, -29.6f - 90, 1e-4);

    // After 149 calls the depth is 30 - 149 * 0.2 = 0.2. The bounds leave room for the rounding
    // error that the repeated float steps build up.
    for (int call = 3; call <= 149; ++call) DrawCylinderTunnel(black);
    EXPECT_GT(tunnel_depth, 0.1f);
    EXPECT_LT(tunnel_depth, 0.3f);
    DrawCylinderTunnel(black);
    ReadModelview(&roll, &z);
    // The 150th call still draws at its depth just below 0, then starts over.
    EXPECT_NEAR(z, -90.0f, 1e-3);
    EXPECT_FLOAT_EQ(tunnel_depth, 30.0f);
    DrawCylinderTunnel(black);
    ReadModelview(&roll, &z);
    EXPECT_NEAR(z, -29.8f - 90, 1e-4);
}

TEST_F(ActsEffects, TunnelShowsOnlyTheRedOfItsTexture) {
    GLuint texture = SolidTexture(200, 180, 160);
    DrawCylinderTunnel(texture);
    // Green and blue are strong in the texture, so zeros here must come from how the tunnel is
    // drawn.
    uint8_t rgb[3];
    gl.Pixel(20, 300, rgb);
    EXPECT_GT(rgb[0], 100);
    EXPECT_EQ(rgb[1], 0);
    EXPECT_EQ(rgb[2], 0);
}

// Each effect sets some capabilities and leaves the rest as the caller had them.
TEST_F(ActsEffects, EffectsLeaveTheGlStateTheyAreKnownFor) {
    // With no meshes the star draws no geometry, and just its state changes remain to be checked.
    StarModel.meshes.clear();
    struct Case {
        const char* name;
        std::function<void()> draw;
        int blend;  // -1: as before the call
        int depth;
        int alpha;
        bool additive;  // blend function (SRC_ALPHA, ONE) afterwards
    };
    const Case cases[] = {
        {"tunnel", [this] { DrawCylinderTunnel(black); }, 0, 1, -1, false},
        {"backdrop", [] { DrawSpinningBackdrop(30); }, 0, 1, -1, true},
        {"star", [] { DrawStarModel(); }, -1, 1, 1, true},
    };
    for (const Case& c : cases) {
        // Starting from both settings tells a capability the effect sets from one it leaves alone:
        // the first ends the same both times, the second follows `before`.
        for (bool before : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (before ? " from all on" : " from all off"));
            for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_ALPHA_TEST}) before ? glEnable(cap) : glDisable(cap);
            glBlendFunc(GL_ONE, GL_ZERO);
            c.draw();
            auto expect = [&](GLenum cap, int want) {
                EXPECT_EQ(glIsEnabled(cap) == GL_TRUE, want < 0 ? before : want == 1);
            };
            expect(GL_BLEND, c.blend);
            expect(GL_DEPTH_TEST, c.depth);
            expect(GL_ALPHA_TEST, c.alpha);
            GLint src = 0, dst = 0;
            glGetIntegerv(GL_BLEND_SRC, &src);
            glGetIntegerv(GL_BLEND_DST, &dst);
            EXPECT_EQ(src, c.additive ? GL_SRC_ALPHA : GL_ONE);
            EXPECT_EQ(dst, c.additive ? GL_ONE : GL_ZERO);
        }
    }
    // The star leaves the alpha test on; GL_ALWAYS lets every fragment pass, so that cannot cut
    // holes in later drawing.
    GLint func = 0;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &func);
    EXPECT_EQ(func, GL_ALWAYS);
}

// Red that changes along both axes with no symmetry of its own.
GLuint UnevenTexture() {
    // The largest sum is 45 + 20 = 65, so two added copies reach 130 at most and never clip at
    // 255, which would hide differences.
    const uint8_t across[4] = {5, 45, 10, 25};
    const uint8_t up[4] = {0, 20, 5, 12};
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) rgb.insert(rgb.end(), {uint8_t(across[x] + up[y]), 0, 0});
    return MakeTexture(4, 4, rgb, GL_LINEAR);
}

TEST_F(ActsEffects, BackdropAddsAMirroredCopyAndTradesItsRepeatsWithThePhase) {
    SceneTextures[13] = UnevenTexture();
    glDisable(GL_BLEND);
    backdrop_phase = 0.69f;
    DrawSpinningBackdrop(0);
    EXPECT_NEAR(backdrop_phase, 0.70f, 1e-6);
    std::vector<uint8_t> frame = gl.ReadPixels();
    // Picture plus its copy reversed through the centre: point-symmetric.
    int differing = 0;
    for (int y = 0; y < 600; y += 37)
        for (int x = 0; x < 800; x += 41) {
            EXPECT_NEAR(Channel(frame, x, y, 0), Channel(frame, 799 - x, 599 - y, 0), 2) << x << "," << y;
            // A flat frame would also be point-symmetric, so enough samples must differ from the
            // corner pixel.
            if (Channel(frame, x, y, 0) != Channel(frame, 0, 0, 0)) ++differing;
        }
    EXPECT_GT(differing, 10);

    // At a phase of pi/2 the texture's s stays near 0 across the quad: each row is one colour.
    backdrop_phase = static_cast<float>(M_PI / 2) - 0.01f;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawSpinningBackdrop(0);
    frame = gl.ReadPixels();
    for (int y : {50, 250, 450})
        for (int x = 0; x < 800; x += 50) EXPECT_EQ(Channel(frame, x, y, 0), Channel(frame, 400, y, 0));
    bool rows_differ = false;
    for (int y = 0; y < 600; y += 20) rows_differ |= Channel(frame, 400, y, 0) != Channel(frame, 400, 300, 0);
    EXPECT_TRUE(rows_differ);
}

// At 0.01 per call, 137 calls add 1.37 and 138 add 1.38; pi/2 is about 1.5708, so this holds for a
// starting phase between roughly 0.191 and 0.201. The spin passed in has no part in it.
TEST_F(ActsEffects, BackdropPhasePassesAQuarterTurnAfter137Calls) {
    for (int call = 0; call < 137; ++call) DrawSpinningBackdrop(DemoClock.spin += 2);
    EXPECT_LT(backdrop_phase, M_PI / 2);
    DrawSpinningBackdrop(0);
    EXPECT_GT(backdrop_phase, M_PI / 2);
}

TEST_F(ActsEffects, StarMeshesBelowEightSwingTogetherAndLaterOnesAtTheirOwnSpeed) {
    StarModel.meshes.resize(12);
    for (float seconds : {0.0f, 1.3f, 47.25f, 310.5f}) {
        SCOPED_TRACE(seconds);
        DemoClock.seconds = seconds;
        DrawStarModel();
        for (int i = 0; i < 12; ++i) {
            // Meshes 0 to 7 share the factor 8, while mesh 11 uses 11. At 1.3 s the first eight
            // stand at 12 * sin(8 * 1.3 * 0.2), about 10.48 degrees. The angle depends on the time
            // alone, so the clock may jump between draws.
            const double k = i < 8 ? 8 : i;
            const double want = 12 * std::sin(k * seconds * 0.2);
            const MeshRecord& mesh = StarModel.meshes[i];
            EXPECT_NEAR(mesh.rot_x, want, 2e-3) << "mesh " << i;
            EXPECT_EQ(mesh.rot_y, mesh.rot_x);
            EXPECT_EQ(mesh.rot_z, mesh.rot_x);
        }
    }
}

TEST_F(ActsEffects, CorridorWrapsTheSharedPhaseAtElevenAndLeavesGridBound) {
    DemoClock.delta = 0.5f;
    // The limit is tested before the step is added: 10.9 is still below 11 and becomes 11.4, and
    // the next call restarts from 0 and adds 0.5. Subtracting 11 instead would give 0.9.
    backdrop_phase = 10.9f;
    DrawCorridor();
    EXPECT_FLOAT_EQ(backdrop_phase, 11.4f);
    DrawCorridor();
    EXPECT_FLOAT_EQ(backdrop_phase, 0.5f);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), SceneTextures[2]);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

TEST(ActsOperations, RandomUpToStaysWithinItsLimit) {
    // Sentinels far outside the range make the first value replace both. The spread check at the
    // end catches a constant or narrow generator, which the limits alone would accept.
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 2000; ++i) {
        const float value = RandomUpTo(5.0f);
        lowest = std::fmin(lowest, value);
        highest = std::fmax(highest, value);
    }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LE(highest, 5.0f);
    EXPECT_GT(highest - lowest, 4.0f);
}

TEST(ActsOperations, SuperformulaPoints) {
    struct Case {
        double m, n1, n2, n3, phi, x, y;
    };
    const Case cases[] = {
        {4, 1, 1, 1, 0, 1, 0},                          // r = |cos 0| = 1
        {4, 1, 1, 1, M_PI / 4, 0.5, 0.5},               // r = 2 cos(pi/4)
        {0, 2, 1, 1, M_PI / 2, 0, 1},                   // r = 1 whatever the angle
        {4, 1, 3000, 3000, M_PI / 4, 0, 0},             // both terms vanish: the origin
    };
    for (const Case& c : cases) {
        // The radius is the inverse of the sum noted in the second case: 1 / 1.414 = 0.707, times
        // cos(pi/4) gives 0.5. In the last case 0.707 to the power 3000 underflows to 0, and a
        // zero sum must give the origin, not a division by zero.
        const SuperformulaPoint p = Superformula(c.m, c.n1, c.n2, c.n3, c.phi);
        EXPECT_NEAR(p.x, c.x, 1e-9);
        EXPECT_NEAR(p.y, c.y, 1e-9);
    }
}

TEST(ActsTexts, LinesAndGreetingsHaveTheLengthsTheLayoutWasMadeFor) {
    const size_t scroller[] = {19, 17, 19, 19, 16, 18};
    // Lengths are matched by index, so adding or reordering texts means changing these arrays too.
    for (int i = 0; i < kScrollerLineCount; ++i) EXPECT_EQ(std::strlen(kScrollerLines[i]), scroller[i]) << i;
    const size_t greetings[] = {3, 12, 9, 8, 6, 9, 8};
    for (int i = 0; i < kGreetingCount; ++i) EXPECT_EQ(std::strlen(kGreetings[i]), greetings[i]) << i;
    // Both arrays decay to plain pointers in this list and lose their size, so the count is chosen
    // by comparing the pointer.
    for (const char* const* texts : {kScrollerLines, kGreetings})
        for (int i = 0; i < (texts == kScrollerLines ? kScrollerLineCount : kGreetingCount); ++i)
            EXPECT_EQ(std::strchr(texts[i], '|'), nullptr) << "a bar would break the line";
}

}  // namespace
