/*
 * Checks the shell's window creation, message handling and frame loop on a real window, with the
 * show's hooks replaced by counting ones. ShellTest creates a fresh window and GL context for each
 * of its tests, which either call DemoWindowProc directly or post messages and let RunFrameLoop
 * handle them. The results are read from hook_log, the key array, the globals running and
 * fullscreen_request, and whatever is still queued. Because those globals outlive a test, SetUp
 * puts them back first.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "app/entry.h"
#include "app/window.h"
#include "app_test_hooks.h"
#include "contract/show.h"
#include "diag/display.h"
#include "platform/gl_context.h"
#include "platform/keys.h"
#include "platform/window.h"

namespace {
class ShellTest : public testing::Test {
protected:
    void SetUp() override {
        hook_log = HookLog{};
        // The record refers to the fixture's own key array, so messages handled for this window
        // show up in keys.
        window = ShowWindowRecord(&window_class, keys);
        window.fullscreen = 0;
        running = 1;
        fullscreen_request = 0;
        ASSERT_TRUE(RegisterWindowClass(&window_class));
        keys[VK_ESCAPE] = 1;  // a key held from before must not survive creation
        ASSERT_TRUE(CreateDemoWindow(&window));
        ASSERT_TRUE(InitDemo());
    }
    void TearDown() override {
        // The window goes first, because a class cannot be unregistered while a window of it
        // exists. The class must go too, or the next test's registration would fail.
        DestroyDemoWindow(&window);
        UnregisterClassA("OpenGL", &instance);
    }
    // What is left in the window's queue, oldest first.
    std::vector<unsigned> Pending() {
        std::vector<unsigned> messages;
        MSG msg;
        while (PeekMessageA(&msg, window.window, 0, 0, PM_REMOVE)) messages.push_back(msg.message);
        return messages;
    }
    int instance = 0;
    WindowClassInfo window_class{&instance, "OpenGL"};
    KeyState keys = {};
    DemoWindow window{};
};
}  // namespace

TEST_F(ShellTest, CreateDemoWindowLeavesALiveWindowWithTheView) {
    EXPECT_NE(window.window, nullptr);
    EXPECT_NE(window.device_context, nullptr);
    EXPECT_NE(window.gl_context, nullptr);
    EXPECT_EQ(window.visible, 1);
    EXPECT_EQ(window.fullscreen, 0);
    EXPECT_EQ(newest_window, window.window);
    EXPECT_EQ(keys[VK_ESCAPE], 0);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window.window, &client));
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 600);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);

    // The destroy itself clears the handles, and TearDown then destroys the same record a second
    // time.
    EXPECT_TRUE(DestroyDemoWindow(&window));
    EXPECT_EQ(window.window, nullptr);
    EXPECT_EQ(window.device_context, nullptr);
    EXPECT_EQ(window.gl_context, nullptr);
}

TEST_F(ShellTest, WindowProcedureRecordsKeysAndVisibility) {
    void* w = window.window;
    EXPECT_EQ(DemoWindowProc(w, WM_KEYDOWN, 'A', 0), 0);
    EXPECT_EQ(keys['A'], 1);
    DemoWindowProc(w, WM_KEYUP, 'A', 0);
    EXPECT_EQ(keys['A'], 0);
    // Code 256 has no place among the 256 keys, and a system key press is not recorded; the loop
    // below shows that neither left a mark.
    DemoWindowProc(w, WM_KEYDOWN, 256, 0);
    DemoWindowProc(w, WM_SYSKEYDOWN, VK_F1, 0);
    EXPECT_EQ(keys[VK_F1], 0);
    for (int key = 0; key < 256; ++key) EXPECT_EQ(keys[key], 0) << key;

    DemoWindowProc(w, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_EQ(window.visible, 0);
    // The size message packs the height in the upper 16 bits and the width in the lower, here 400
    // x 300.
    DemoWindowProc(w, WM_SIZE, SIZE_MAXIMIZED, (300 << 16) | 400);
    EXPECT_EQ(window.visible, 1);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 400);
    EXPECT_EQ(viewport[3], 300);

    EXPECT_EQ(DemoWindowProc(w, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    EXPECT_EQ(DemoWindowProc(w, WM_SYSCOMMAND, SC_MONITORPOWER, 2), 0);
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(running, 1);
}

TEST_F(ShellTest, CloseRequestsQuitWithoutDestroying) {
    // Closing just clears running and posts a quit; the window stays alive for its owner to
    // destroy, here in TearDown.
    EXPECT_EQ(DemoWindowProc(window.window, WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(IsWindow(window.window));
    EXPECT_EQ(running, 0);
    EXPECT_EQ(Pending(), std::vector<unsigned>{WM_QUIT});
}

TEST_F(ShellTest, ToggleMessageFlipsTheRequestAndPostsQuit) {
    DemoWindowProc(window.window, ToggleFullscreenMessage, 0, 0);
    EXPECT_EQ(fullscreen_request, 1);
    // This tells a toggle from a close: both post a quit, but a close also clears running.
    EXPECT_EQ(running, 1);
    DemoWindowProc(window.window, ToggleFullscreenMessage, 0, 0);
    EXPECT_EQ(fullscreen_request, 0);
    EXPECT_EQ(Pending(), (std::vector<unsigned>{WM_QUIT, WM_QUIT}));
}

TEST_F(ShellTest, MessagesAreHandledBeforeAnyFrameAndQuitEndsTheLoopAtOnce) {
    PostMessageA(window.window, WM_KEYDOWN, 'A', 0);
    PostMessageA(window.window, WM_KEYDOWN, 'B', 0);
    int keys_down_at_first_frame = 0;
    // DrawFrame raises draw_calls before it calls on_draw, so 1 means the first frame. Both posted
    // keys must be down by then, which makes the sum 2.
    hook_log.on_draw = [&] {
        if (hook_log.draw_calls == 1) keys_down_at_first_frame = keys['A'] + keys['B'];
        if (hook_log.draw_calls == 3) {
            // Posted during the third frame, the quit is met before a fourth is drawn, and the 'C'
            // behind it stays queued.
            PostMessageA(window.window, WM_QUIT, 0, 0);
            PostMessageA(window.window, WM_KEYDOWN, 'C', 0);
        }
    };
    RunFrameLoop(&window);
    EXPECT_EQ(keys_down_at_first_frame, 2);
    EXPECT_EQ(hook_log.draw_calls, 3);
    EXPECT_EQ(keys['C'], 0) << "nothing behind the quit is handled";
    EXPECT_EQ(Pending(), std::vector<unsigned>{WM_KEYDOWN});
}

TEST_F(ShellTest, AQuitForAnotherWindowDoesNotEndTheLoop) {
    DemoWindow other = window;
    KeyState other_keys = {};
    // Creation clears the key array it is given, so the second window needs one of its own.
    other.key_state = other_keys;
    ASSERT_TRUE(CreateDemoWindow(&other));
    PostMessageA(other.window, WM_QUIT, 0, 0);
    // Creating the other window left its context current, so the first window's is bound again
    // before the loop draws.
    ASSERT_TRUE(wglMakeCurrent(window.device_context, window.gl_context));
    hook_log.on_draw = [&] {
        // Reaching a fifth frame shows that the other window's quit, queued before the loop began,
        // was passed over.
        if (hook_log.draw_calls == 5) PostMessageA(window.window, WM_QUIT, 0, 0);
    };
    RunFrameLoop(&window);
    EXPECT_EQ(hook_log.draw_calls, 5);
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, other.window, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    DestroyDemoWindow(&other);
}

TEST_F(ShellTest, EscapeSeenInATickDrawsThatFrameThenEndsTheCycle) {
    PostMessageA(window.window, WM_KEYDOWN, VK_ESCAPE, 0);
    RunFrameLoop(&window);
    EXPECT_EQ(hook_log.draw_calls, 1);
    EXPECT_EQ(running, 0);
    EXPECT_EQ(fullscreen_request, 0);
    EXPECT_TRUE(Pending().empty());
}

TEST_F(ShellTest, HoldingF1GivesOneToggleAndKeepsRunning) {
    PostMessageA(window.window, WM_KEYDOWN, VK_F1, 0);
    // Bit 30 marks an auto-repeat of a key already down. Both presses are handled before the frame
    // and set the same entry, so the request ends at 1 instead of flipping back to 0.
    PostMessageA(window.window, WM_KEYDOWN, VK_F1, 0x40000000);
    RunFrameLoop(&window);
    EXPECT_EQ(hook_log.draw_calls, 1);
    EXPECT_EQ(running, 1);
    EXPECT_EQ(fullscreen_request, 1);
    EXPECT_TRUE(Pending().empty());
}

TEST_F(ShellTest, TickPassesTheElapsedTimeAcrossTheCountersWrap) {
    // Elapsed time is the unsigned difference modulo 2^32: 0x10 - 0xFFFFFFF0 is 0x20, 16 ticks up
    // to the wrap and 16 after it.
    const struct {
        uint32_t last, now, elapsed;
    } cases[] = {{1000, 1016, 16}, {0xFFFFFFF0u, 0x10, 0x20}, {0xFFFFFFFFu, 0, 1}, {5, 5, 0}};
    for (const auto& c : cases) {
        window.last_tick = c.last;
        EXPECT_EQ(AdvanceTick(&window, c.now), c.elapsed);
        // The new tick becomes the base from which the next call measures.
        EXPECT_EQ(window.last_tick, c.now);
    }
}

TEST(ShellRegistration, ASecondRegistrationOfTheClassFails) {
    int instance = 0;
    WindowClassInfo window_class{&instance, "OpenGL"};
    ASSERT_TRUE(RegisterWindowClass(&window_class));
    unsetenv("DISPLAY");  // the failure box then goes to standard error
    testing::internal::CaptureStderr();
    EXPECT_FALSE(RegisterWindowClass(&window_class));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Error: RegisterClassEx Failed!\n"), std::string::npos);
    // The first registration is still in force after the failed second one, so unregistering
    // succeeds.
    EXPECT_TRUE(UnregisterClassA("OpenGL", &instance));
}
