#pragma once
// Window classes, windows and their message queues, with the message numbers
// and flags of the system the show was written for.
#include <cstdint>

using LRESULT = intptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using WNDPROC = LRESULT (*)(void* window, unsigned message, WPARAM wparam, LPARAM lparam);

constexpr unsigned WM_CREATE = 0x0001;
constexpr unsigned WM_DESTROY = 0x0002;
constexpr unsigned WM_SIZE = 0x0005;
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_QUIT = 0x0012;
constexpr unsigned WM_KEYDOWN = 0x0100;
constexpr unsigned WM_KEYUP = 0x0101;
constexpr unsigned WM_SYSKEYDOWN = 0x0104;
constexpr unsigned WM_SYSKEYUP = 0x0105;
constexpr unsigned WM_SYSCOMMAND = 0x0112;
constexpr unsigned WM_USER = 0x0400;

constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
constexpr WPARAM SC_SCREENSAVE = 0xF140;
constexpr WPARAM SC_MONITORPOWER = 0xF170;

constexpr unsigned CS_VREDRAW = 0x0001;
constexpr unsigned CS_HREDRAW = 0x0002;
constexpr unsigned CS_OWNDC = 0x0020;
constexpr unsigned long WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr unsigned long WS_POPUP = 0x80000000;
constexpr unsigned long WS_THICKFRAME = 0x00040000;
constexpr unsigned long WS_EX_TOPMOST = 0x00000008;
constexpr unsigned long WS_EX_APPWINDOW = 0x00040000;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;
constexpr int GWLP_USERDATA = -21;
constexpr unsigned PM_NOREMOVE = 0;
constexpr unsigned PM_REMOVE = 1;

struct WNDCLASSEXA {
    unsigned cbSize;
    unsigned style;
    WNDPROC lpfnWndProc;
    void* hInstance;
    intptr_t hbrBackground;
    const char* lpszClassName;
};

// What WM_CREATE carries in its lParam.
struct CREATESTRUCTA {
    void* lpCreateParams;
    int cx;
    int cy;
};

struct MSG {
    void* hwnd;
    unsigned message;
    WPARAM wParam;
    LPARAM lParam;
};

struct RECT {
    long left;
    long top;
    long right;
    long bottom;
};

// The class atom, 0 when the name is taken for this instance or invalid.
uint16_t RegisterClassExA(const WNDCLASSEXA* window_class);
bool UnregisterClassA(const char* class_name, void* instance);

// Sizes are the client size: the window manager draws its frame outside, so
// AdjustWindowRectEx leaves the rectangle as it is; a WS_THICKFRAME window can
// be resized. A WS_POPUP window has no frame; with WS_EX_TOPMOST it covers the
// whole display in the display's own mode, whatever size it was asked for.
// WM_CREATE and the first WM_SIZE reach the window procedure before the call
// returns. The window stays hidden until ShowWindow.
void* CreateWindowExA(unsigned long ex_style, const char* class_name, const char* title, unsigned long style,
                      int x, int y, int width, int height, void* parent, void* menu, void* instance, void* param);
bool DestroyWindow(void* window);
bool IsWindow(void* window);
bool AdjustWindowRectEx(RECT* rect, unsigned long style, bool menu, unsigned long ex_style);
bool ShowWindow(void* window, int command);
bool SetWindowTextA(void* window, const char* text);
bool GetClientRect(void* window, RECT* rect);
intptr_t SetWindowLongPtrA(void* window, int index, intptr_t value);
intptr_t GetWindowLongPtrA(void* window, int index);

// Messages go to the queue of their window; system events (keys as virtual-key
// codes, size changes, the close button, SIGINT/SIGTERM as WM_CLOSE) are
// fetched into those queues by PeekMessageA and WaitMessage.
bool PostMessageA(void* window, unsigned message, WPARAM wparam, LPARAM lparam);
// `window` null takes from any queue. A filter range of 0, 0 takes any message.
bool PeekMessageA(MSG* msg, void* window, unsigned filter_min, unsigned filter_max, unsigned remove);
LRESULT DispatchMessageA(const MSG* msg);
// Sleeps until a system event arrives.
bool WaitMessage();
LRESULT DefWindowProcA(void* window, unsigned message, WPARAM wparam, LPARAM lparam);
