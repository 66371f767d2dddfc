/*
 * Checks the diagnostic helpers from the outside: what they leave in a file, on standard error, in
 * a returned value or in GL state. The log tests work in a temporary folder made current, since
 * the log call takes no path. The fatal error test runs its body in a child process, because a
 * successful run ends that process. The display tests make a GL context first, then read matrices
 * and the viewport back from GL rather than looking at pixels.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <fstream>
#include <string>

#include "diag/display.h"
#include "diag/fatal.h"
#include "diag/log.h"
#include "diag/trace.h"
#include "support/gl_test_context.h"
#include "harness/temp_dir.h"

namespace {
std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    // The extra parentheses keep this from parsing as a function declaration. A file that cannot
    // be opened reads as an empty string.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
}  // namespace

TEST(AppendLog, AppendsOneLinePerCallAfterWhatTheFileHeld) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // first append.
    std::ofstream("demo.log") << "before\n";
    EXPECT_EQ(AppendLog("%d %d %d\n", 1, -2, 3), 0);
    EXPECT_EQ(AppendLog("%d %d %d\n", 4, 5, 6), 0);
    EXPECT_EQ(AppendLog("f=%.2f\n", 0.5f), 0);
    EXPECT_EQ(AppendLog("i=%d\n", 42), 0);
    EXPECT_EQ(Read(dir / "demo.log"), "before\n1 -2 3\n4 5 6\nf=0.50\ni=42\n");
}

TEST(AppendLog, WritesNothingWhereTheFileCannotBeOpened) {
    TempDir dir;
    // A folder holding the log's name makes the open fail whatever rights the user running the
    // test has.
    std::filesystem::create_directory(dir / "demo.log");
    ScopedCwd cwd(dir.path());
    EXPECT_NE(AppendLog("%d\n", 1), 0);
}

// With no display the box goes to standard error (after whatever SDL's ways
// to show it said), after the trace line and after the cleanup the program
// set: what it unpacked is gone before it says so.
TEST(FatalError, UndoesTheStartThenSaysWhatFailedAndEndsWithCodeOne) {
    const struct {
        const char* format;
        const char* argument;
        // A regular expression, so literal brackets are escaped. The second format ends in a
        // newline, which therefore appears inside the trace brackets too.
        const char* said;
    } cases[] = {
        {"cant open %s!", "./estrella2.3ds", "\\[trace cant open ./estrella2.3ds!\\]\\[cleanup\\].*Error: cant open ./estrella2.3ds!\n"},
        {"Cant load extension %s\n", "glLockArraysEXT",
         "\\[trace Cant load extension glLockArraysEXT\n\\]\\[cleanup\\].*Error: Cant load extension glLockArraysEXT\n\\("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // The environment, sink and cleanup change only in the child. The leading ^ demands that
        // the trace be the first thing written.
        EXPECT_EXIT(
            {
                unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
                SetTraceSink([](const char* line, void*) { std::fprintf(stderr, "[trace %s]", line); }, nullptr);
                SetFatalCleanup([](void*) { std::fprintf(stderr, "[cleanup]"); }, nullptr);
                FatalError(c.format, c.argument);
            },
            testing::ExitedWithCode(1), std::string("^") + c.said);
    }
}

TEST(FpsCounter, CountsFramesOverASpanThatRestartsAfterASecond) {
    FpsCounter counter;
    EXPECT_EQ(counter.Tick(10.0f), 0.0f) << "no time has passed on the first call";
    EXPECT_FLOAT_EQ(counter.Tick(10.25f), 2 / 0.25f);
    EXPECT_FLOAT_EQ(counter.Tick(10.5f), 3 / 0.5f);
    EXPECT_FLOAT_EQ(counter.Tick(11.0f), 4 / 1.0f) << "exactly one second does not restart";
    EXPECT_EQ(counter.Tick(11.5f), 0.0f) << "past one second the count restarts at that moment";
    // The call that restarts the span is not counted, unlike the very first call: one frame over
    // 0.25 s gives 4.
    EXPECT_FLOAT_EQ(counter.Tick(11.75f), 1 / 0.25f);
}

TEST(ComputeGammaRamp, IdentityAtOneAndBrighterMidTonesAboveOne) {
    uint16_t ramp[256];
    ComputeGammaRamp(1.0f, ramp);
    EXPECT_EQ(ramp[0], 0);
    EXPECT_EQ(ramp[255], 65535);
    // 255 * 257 is 65535, so i * 257 spreads 8 bits over 16; the tolerance of 1 allows for
    // rounding.
    for (int i = 0; i < 256; ++i) EXPECT_LE(std::abs(ramp[i] - i * 257), 1) << i;

    uint16_t bright[256];
    ComputeGammaRamp(2.2f, bright);
    EXPECT_EQ(bright[0], 0);
    EXPECT_EQ(bright[255], 65535);
    EXPECT_EQ(bright[128], static_cast<uint16_t>(std::pow(128 / 255.0, 1 / 2.2) * 65535));
    // Both ends are left out because the two ramps meet there. At 128 the bright ramp holds about
    // 47900 against 32896.
    for (int i = 1; i < 255; ++i) {
        EXPECT_GT(bright[i], ramp[i]) << i;
        EXPECT_GT(bright[i], bright[i - 1]) << i;
    }
}

TEST(ComputeGammaRamp, NonPositiveGammaStaysInsideSixteenBits) {
    uint16_t ramp[256];
    ComputeGammaRamp(0.0f, ramp);
    // With the power formula checked above, gamma -1 would turn entry 51 into 5 * 65535, far past
    // sixteen bits.
    ComputeGammaRamp(-1.0f, ramp);
    EXPECT_EQ(ramp[255], 65535);
}

TEST(Overlay2D, MapsPixelsTopLeftDownwardAndRestoresTheProjection) {
    GlTestContext gl;
    ASSERT_TRUE(gl.ok());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Neither matrix is left as identity, so a mere reset could not pass for a restore.
    glFrustum(-1, 1, -1, 1, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    GLfloat projection_before[16], modelview_before[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection_before);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview_before);
    GLint depth_before = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth_before);

    BeginOverlay2D();
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLfloat m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    const struct {
        float x, y, ndc_x, ndc_y;
    } corners[] = {{0, 0, -1, 1}, {800, 600, 1, -1}, {400, 300, 0, 0}, {800, 0, 1, 1}};
    for (const auto& c : corners) {
        // GL matrices are column-major, so elements 0, 4 and 12 form the x row for a point with z
        // 0 and w 1.
        EXPECT_NEAR(m[0] * c.x + m[4] * c.y + m[12], c.ndc_x, 1e-5) << c.x << "," << c.y;
        EXPECT_NEAR(m[1] * c.x + m[5] * c.y + m[13], c.ndc_y, 1e-5) << c.x << "," << c.y;
    }
    EndOverlay2D();

    GLfloat projection_after[16], modelview_after[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection_after);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview_after);
    GLint depth_after = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth_after);
    EXPECT_EQ(depth_after, depth_before);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(projection_after[i], projection_before[i]) << i;
        EXPECT_EQ(modelview_after[i], modelview_before[i]) << i;
    }
}

TEST(SetShowView, PutsTheLargestCentred4By3PictureInAnyFrameWithLinesToScale) {
    GlTestContext gl;
    ASSERT_TRUE(gl.ok());
    // At 1920x1080 height limits: 1080 * 4 / 3 is 1440 wide, leaving 240 each side. At 393x851
    // width limits: 294.75 becomes 294, and half the remaining 557 becomes 278. A 1x1 frame still
    // gets one row.
    const struct {
        int frame_width, frame_height;
        ShowPicture picture;
    } cases[] = {
        {800, 600, {0, 0, 800, 600}},       {1920, 1080, {240, 0, 1440, 1080}}, {2560, 1080, {560, 0, 1440, 1080}},
        {1024, 768, {0, 0, 1024, 768}},     {1000, 900, {0, 75, 1000, 750}},    {1600, 900, {200, 0, 1200, 900}},
        {393, 851, {0, 278, 393, 294}},     {3840, 2160, {480, 0, 2880, 2160}}, {1, 1, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.frame_width) + "x" + std::to_string(c.frame_height));
        SetShowView(c.frame_width, c.frame_height);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], c.picture.x);
        EXPECT_EQ(viewport[1], c.picture.y);
        EXPECT_EQ(viewport[2], c.picture.width);
        EXPECT_EQ(viewport[3], c.picture.height);
        GLfloat line_width = 0, projection[16];
        glGetFloatv(GL_LINE_WIDTH, &line_width);
        EXPECT_FLOAT_EQ(line_width, static_cast<float>(c.picture.height) / 600);
        // The picture keeps its shape: x is scaled by the box's aspect.
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        // The rounded box counts, not an exact 4:3: 393 / 294 is about 1.337.
        EXPECT_NEAR(projection[5] / projection[0], static_cast<double>(c.picture.width) / c.picture.height, 1e-5);
        EXPECT_EQ(CaptureCorner().x, c.picture.x);
        EXPECT_EQ(CaptureCorner().y, c.picture.y);
    }
    SetShowView(800, 600);
}
