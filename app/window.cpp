/*
 * Registers the window class, builds one window with its GL context per cycle, tears it down again
 * and handles the window's messages. The DemoWindow record ties these together: creation passes it
 * to the window procedure, which then writes key flags and visibility into it for the frame loop
 * to read. A cycle ends when WM_QUIT is posted to the window. The global `running` then decides
 * whether another cycle follows, and `fullscreen_request` in which mode. The class must be
 * registered before the first window is made.
 */
#include "app/window.h"

#include <cstring>

#include "contract/show.h"
#include "diag/display.h"
#include "platform/cursor.h"
#include "platform/gl_context.h"
#include "platform/message_box.h"
#include "platform/timer.h"

namespace {
constexpr intptr_t COLOR_APPWORKSPACE = 12;

// Undoes a half-finished creation. The device context goes first because releasing it needs the
// window, and the nulls keep DestroyDemoWindow from freeing either twice.
void ReleaseDeviceContextAndWindow(DemoWindow* w) {
    ReleaseDC(w->window, w->device_context);
    w->device_context = nullptr;
    DestroyWindow(w->window);
    w->window = nullptr;
}

// Only the rectangle's size is used, as the position is fixed at 0, 0. The record goes along as
// the creation parameter, which WM_CREATE stores.
void* MakeWindow(DemoWindow* w, unsigned long style, unsigned long ex_style, const RECT& rect) {
    return CreateWindowExA(ex_style, w->window_class->class_name, w->title, style, 0, 0,
                           static_cast<int>(rect.right - rect.left), static_cast<int>(rect.bottom - rect.top),
                           nullptr, nullptr, w->window_class->instance, w);
}
}  // namespace

bool RegisterWindowClass(WindowClassInfo* window_class) {
    WNDCLASSEXA info{};
    info.cbSize = sizeof info;
    // CS_OWNDC gives the window one device context for its whole life, so the GL context and every
    // buffer swap use the same one.
    info.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    info.lpfnWndProc = DemoWindowProc;
    info.hInstance = window_class->instance;
    info.hbrBackground = COLOR_APPWORKSPACE;
    info.lpszClassName = window_class->class_name;
    if (RegisterClassExA(&info) == 0) {
        MessageBoxA(nullptr, "RegisterClassEx Failed!", "Error", MB_ICONWARNING);
        return false;
    }
    return true;
}

DemoWindow ShowWindowRecord(WindowClassInfo* window_class, int* key_state) {
    DemoWindow window{};
    window.key_state = key_state;
    window.window_class = window_class;
    window.title = "Tarnwick";
    window.width = 800;
    window.height = 600;
    window.bits_per_pixel = 16;
    return window;
}

bool CreateDemoWindow(DemoWindow* w) {
    PIXELFORMATDESCRIPTOR request{};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = static_cast<uint8_t>(w->bits_per_pixel);
    request.cDepthBits = 16;
    request.iLayerType = PFD_MAIN_PLANE;

    // Fullscreen covers the display in the mode it is in: a change of mode
    // would stretch the picture across a wide panel and move every other
    // window on the desktop. The picture is drawn at the display's own size.
    RECT rect{0, 0, w->width, w->height};
    // Null means "not made yet", so the later test serves both a windowed request and a failed
    // fullscreen attempt.
    w->window = nullptr;
    if (w->fullscreen == 1) {
        w->window = MakeWindow(w, WS_POPUP, WS_EX_APPWINDOW | WS_EX_TOPMOST, rect);
        if (w->window) {
            ShowCursor(false);
        } else {
            MessageBoxA(nullptr, "Mode Switch Failed.\nRunning In Windowed Mode.", "Error", MB_ICONWARNING);
            // Keeps DestroyDemoWindow from showing a cursor that was not hidden.
            w->fullscreen = 0;
        }
    }
    if (!w->window) {
        // Grows the rectangle by the frame so the client area keeps the asked size: borders giving
        // -8, -31, 808, 608 would make a window of 816 x 639.
        AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, false, WS_EX_APPWINDOW);
        w->window = MakeWindow(w, WS_OVERLAPPEDWINDOW, WS_EX_APPWINDOW, rect);
    }
    if (!w->window) return false;
    newest_window = w->window;

    w->device_context = GetDC(w->window);
    if (!w->device_context) {
        DestroyWindow(w->window);
        w->window = nullptr;
        return false;
    }
    const int format = ChoosePixelFormat(w->device_context, &request);
    if (format == 0 || !SetPixelFormat(w->device_context, format, &request)) {
        ReleaseDeviceContextAndWindow(w);
        return false;
    }
    w->gl_context = wglCreateContext(w->device_context);
    if (!w->gl_context) {
        ReleaseDeviceContextAndWindow(w);
        return false;
    }
    if (!wglMakeCurrent(w->device_context, w->gl_context)) {
        wglDeleteContext(w->gl_context);
        w->gl_context = nullptr;
        ReleaseDeviceContextAndWindow(w);
        return false;
    }

    ShowWindow(w->window, SW_SHOWNORMAL);
    w->visible = 1;
    RECT client{};
    GetClientRect(w->window, &client);
    SetShowView(static_cast<int>(client.right), static_cast<int>(client.bottom));
    // A key held across a toggle may send its release to the old window; a stale F1 flag would
    // toggle again at once. The size comes from KeyState because `key_state` is only a pointer.
    std::memset(w->key_state, 0, sizeof(KeyState));
    w->last_tick = GetTickCount();
    return true;
}

// Frees in reverse order of creation, skipping whatever is null. `fullscreen` still describes the
// window being closed, since a toggle changes only `fullscreen_request`.
bool DestroyDemoWindow(DemoWindow* w) {
    if (w->window) {
        if (w->device_context) {
            wglMakeCurrent(w->device_context, nullptr);
            if (w->gl_context) {
                wglDeleteContext(w->gl_context);
                w->gl_context = nullptr;
            }
            ReleaseDC(w->window, w->device_context);
            w->device_context = nullptr;
        }
        DestroyWindow(w->window);
        w->window = nullptr;
    }
    if (w->fullscreen) ShowCursor(true);
    return true;
}

LRESULT DemoWindowProc(void* window, unsigned message, WPARAM wparam, LPARAM lparam) {
    // Null for messages that arrive before WM_CREATE has stored the record, hence the checks
    // below.
    auto* w = reinterpret_cast<DemoWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    switch (message) {
        case WM_CREATE: {
            const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
            SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<intptr_t>(create->lpCreateParams));
            return 0;
        }
        case WM_SIZE:
            if (!w) break;
            if (wparam == SIZE_RESTORED || wparam == SIZE_MAXIMIZED) {
                w->visible = 1;
                // The low 16 bits hold the width and the next 16 the height: 0x02580320 is 800 x
                // 600.
                SetShowView(static_cast<int>(lparam & 0xFFFF), static_cast<int>((lparam >> 16) & 0xFFFF));
                return 0;
            }
            if (wparam == SIZE_MINIMIZED) {
                // Makes the frame loop wait for messages instead of drawing.
                w->visible = 0;
                return 0;
            }
            break;
        case WM_CLOSE:
            if (!w) break;
            RequestQuit(w);
            return 0;
        case WM_KEYDOWN:
            if (!w || wparam > 255) break;
            w->key_state[wparam] = 1;
            return 0;
        case WM_KEYUP:
            if (!w || wparam > 255) break;
            w->key_state[wparam] = 0;
            return 0;
        case WM_SYSCOMMAND:
            if (wparam == SC_SCREENSAVE || wparam == SC_MONITORPOWER) return 0;
            break;
        case ToggleFullscreenMessage:
            fullscreen_request = fullscreen_request == 1 ? 0 : 1;
            // `running` stays 1, so this ends only the frame loop and WinMain builds the next
            // window.
            PostMessageA(window, WM_QUIT, 0, 0);
            break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

// Clearing `running` makes this quit final, even when the post fails; the result reports the post
// alone.
bool RequestQuit(DemoWindow* w) {
    const bool posted = PostMessageA(w->window, WM_QUIT, 0, 0);
    running = 0;
    return posted;
}

bool RequestFullscreenToggle(DemoWindow* w) { return PostMessageA(w->window, ToggleFullscreenMessage, 0, 0); }
