/*
 * Exercises the Win32-style window, message, GL and message box calls by driving them as a program
 * would and checking what comes back. The fixture registers a window class whose procedure logs
 * each message it receives into a global list, and tests compare that list with what they created,
 * dispatched or destroyed. Windows made through the fixture are kept in a list that teardown
 * destroys before unregistering the class, so a test that destroys a window itself empties that
 * list. The message box test uses no window and reads the text from standard error instead.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gl_context.h"
#include "platform/message_box.h"
#include "platform/window.h"

namespace {
struct Call {
    void* window;
    unsigned message;
    WPARAM wparam;
    LPARAM lparam;
};
// Global because the procedure is a plain function with no fixture pointer. SetUp clears it, and
// tests clear it again to drop creation messages before counting.
std::vector<Call> calls;

// The result is derived from the message, so a caller's return value proves it came from here:
// WM_KEYDOWN is 256 and gives 1256. Nothing is passed to DefWindowProcA, so default handling
// happens only where a test calls it.
LRESULT RecordingProc(void* window, unsigned message, WPARAM wparam, LPARAM lparam) {
    calls.push_back({window, message, wparam, lparam});
    // Stores the creation parameter in the window, where a test can read it back to show that it
    // arrived.
    if (message == WM_CREATE)
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<intptr_t>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams));
    return static_cast<LRESULT>(message) + 1000;
}

class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        WNDCLASSEXA info{};
        info.cbSize = sizeof info;
        info.lpfnWndProc = RecordingProc;
        info.hInstance = &instance;
        info.lpszClassName = "Test";
        ASSERT_NE(RegisterClassExA(&info), 0);
        EXPECT_EQ(RegisterClassExA(&info), 0) << "a class name is registered once per instance";
    }
    // The class was registered as "Test" and is unregistered as "test", so this also checks that
    // class names ignore case. Windows go first, since Win32 refuses to unregister a class still
    // in use.
    void TearDown() override {
        for (void* window : made) DestroyWindow(window);
        EXPECT_TRUE(UnregisterClassA("test", &instance));
    }
    // A failed creation returns null and is not recorded, so teardown never sees it; callers
    // assert on the result.
    void* Make(void* param = nullptr, int width = 320, int height = 200) {
        void* window = CreateWindowExA(WS_EX_APPWINDOW, "Test", "test", WS_OVERLAPPEDWINDOW, 0, 0, width, height,
                                       nullptr, nullptr, &instance, param);
        if (window) made.push_back(window);
        return window;
    }
    // Its address is the instance handle, and must be the same for registering, creating and
    // unregistering.
    int instance = 0;
    std::vector<void*> made;
};
}  // namespace

TEST_F(WindowTest, CreationDeliversCreateThenTheFirstSize) {
    int param = 0;
    void* window = Make(&param, 320, 200);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].message, WM_CREATE);
    EXPECT_EQ(calls[1].message, WM_SIZE);
    EXPECT_EQ(calls[1].wparam, SIZE_RESTORED);
    // WM_SIZE packs the height in the high word and the width in the low: 200 * 65536 + 320 =
    // 13107520.
    EXPECT_EQ(calls[1].lparam, (200 << 16) | 320);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), reinterpret_cast<intptr_t>(&param));
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 200);
    EXPECT_EQ(CreateWindowExA(0, "Other", "x", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, &instance,
                              nullptr),
              nullptr);
}

TEST_F(WindowTest, PeekTakesTheFilteredWindowsMessagesInOrder) {
    void* a = Make();
    void* b = Make();
    ASSERT_TRUE(a && b);
    // Posted first, yet to b, so a peek filtered on a must pass over it.
    EXPECT_TRUE(PostMessageA(b, WM_QUIT, 0, 0));
    EXPECT_TRUE(PostMessageA(a, WM_USER + 1, 1, 2));
    EXPECT_TRUE(PostMessageA(a, WM_QUIT, 0, 0));

    MSG msg{};
    // PM_NOREMOVE leaves the message queued, so the next peek must return the same one.
    ASSERT_TRUE(PeekMessageA(&msg, a, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    ASSERT_TRUE(PeekMessageA(&msg, a, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    EXPECT_EQ(msg.hwnd, a);
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(msg.lParam, 2);
    ASSERT_TRUE(PeekMessageA(&msg, a, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_FALSE(PeekMessageA(&msg, a, 0, 0, PM_REMOVE));
    // b's quit waited untouched behind a's filter.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, b);
    EXPECT_EQ(msg.message, WM_QUIT);
}

TEST_F(WindowTest, PeekHonoursAMessageRange) {
    void* a = Make();
    ASSERT_TRUE(a);
    PostMessageA(a, WM_KEYDOWN, 'A', 0);
    PostMessageA(a, WM_QUIT, 0, 0);
    MSG msg{};
    // The range has equal ends, so the older WM_KEYDOWN is skipped and stays queued; the 0, 0
    // below means no range.
    ASSERT_TRUE(PeekMessageA(&msg, a, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    ASSERT_TRUE(PeekMessageA(&msg, a, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
}

TEST_F(WindowTest, DispatchCallsTheProcedureAndDestroyedWindowsTakeNoMessages) {
    void* a = Make();
    ASSERT_TRUE(a);
    calls.clear();
    MSG msg{a, WM_KEYDOWN, 'Q', 7};
    EXPECT_EQ(DispatchMessageA(&msg), WM_KEYDOWN + 1000);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].wparam, static_cast<WPARAM>('Q'));
    EXPECT_EQ(calls[0].lparam, 7);

    // Left pending on purpose: destroying the window must discard it, which the unfiltered peek
    // below confirms.
    PostMessageA(a, WM_USER, 0, 0);
    EXPECT_TRUE(DestroyWindow(a));
    EXPECT_EQ(calls.back().message, WM_DESTROY);
    made.clear();
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(PostMessageA(a, WM_QUIT, 0, 0));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    calls.clear();
    EXPECT_EQ(DispatchMessageA(&msg), 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(WindowTest, DefaultProcessingOfCloseDestroysTheWindow) {
    void* a = Make();
    ASSERT_TRUE(a);
    // Called directly, because the class's own procedure would just log WM_CLOSE and leave the
    // window open.
    DefWindowProcA(a, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(a));
    made.clear();
}

TEST_F(WindowTest, GlContextWithDepthThatDrawsAndSwaps) {
    void* window = Make(nullptr, 64, 48);
    ASSERT_TRUE(window);
    void* dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    PIXELFORMATDESCRIPTOR request{};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.cColorBits = 16;
    request.cDepthBits = 16;
    const int format = ChoosePixelFormat(dc, &request);
    // Format indexes start at 1, as 0 reports failure. The format must be set before a context is
    // created on the device context.
    ASSERT_EQ(format, 1);
    ASSERT_TRUE(SetPixelFormat(dc, format, &request));
    EXPECT_EQ(ChoosePixelFormat(GetDC(nullptr), &request), 0) << "the screen has no pixel format to set";

    void* context = wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    GLint depth_bits = 0, red_bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth_bits);
    glGetIntegerv(GL_RED_BITS, &red_bits);
    EXPECT_GE(depth_bits, 16);
    // Five bits is red's share of a 16-bit colour buffer split 5-6-5.
    EXPECT_GE(red_bits, 5);

    glViewport(0, 0, 64, 48);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    unsigned char pixel[3] = {};
    glReadPixels(10, 10, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_TRUE(SwapBuffers(dc));

    // Unbinds the context before deleting it, then releases the device context last.
    EXPECT_TRUE(wglMakeCurrent(dc, nullptr));
    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_EQ(ReleaseDC(window, dc), 1);
}

TEST_F(WindowTest, ATopmostPopupCoversTheDisplayInTheModeItIsIn) {
    ASSERT_NE(Make(nullptr, 800, 600), nullptr);
    SDL_DisplayMode before{};
    ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &before), 0) << SDL_GetError();
    calls.clear();
    // Asks for 800 x 600, but the client area must end up the display's size, with the display
    // mode unchanged: on a 1920 x 1080 display, 1920 x 1080.
    void* covering = CreateWindowExA(WS_EX_APPWINDOW | WS_EX_TOPMOST, "Test", "test", WS_POPUP, 0, 0, 800, 600,
                                     nullptr, nullptr, &instance, nullptr);
    ASSERT_NE(covering, nullptr);
    made.push_back(covering);
    SDL_DisplayMode during{};
    ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &during), 0);
    EXPECT_EQ(during.w, before.w);
    EXPECT_EQ(during.h, before.h);
    EXPECT_EQ(during.format, before.format);
    ShowWindow(covering, SW_SHOWNORMAL);
    RECT client{};
    ASSERT_TRUE(GetClientRect(covering, &client));
    EXPECT_EQ(client.right, before.w);
    EXPECT_EQ(client.bottom, before.h);
}

TEST(MessageBoxA, WithoutADisplayTheTextGoesToStandardError) {
    // Both variables must go before the first box, or it could open on a real display and wait for
    // a click. They stay unset for the rest of the process.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    const int question = MessageBoxA(nullptr, "Fullscreen?", "Are you sure?", MB_YESNO | MB_ICONQUESTION);
    const int warning = MessageBoxA(nullptr, "Mode Switch Failed.\nRunning In Windowed Mode.", "Error", MB_ICONWARNING);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(question, IDYES) << "an unanswered question does not count as No";
    EXPECT_EQ(warning, IDOK);
    // The title is printed before the text, the reverse of the argument order.
    EXPECT_NE(err.find("Are you sure?: Fullscreen?\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Error: Mode Switch Failed.\nRunning In Windowed Mode.\n"), std::string::npos) << err;
}
