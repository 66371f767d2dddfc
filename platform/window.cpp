/*
 * Answers Win32-style window, class and message calls with SDL windows and events. A class must be
 * registered first; CreateWindowExA then copies its procedure into a Window, whose address serves
 * as the handle and is looked up in `windows` before use. PeekMessageA pulls in SDL's events,
 * which Translate turns into messages on the queue of the window concerned, and DispatchMessageA
 * hands them to the procedure. WM_CREATE, the first WM_SIZE and WM_DESTROY skip the queue and call
 * the procedure directly. The lists of classes and windows are shared by all these calls without a
 * lock, so they belong on one thread.
 */
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/sdl_video.h"

namespace {

struct WindowClass {
    // Compared without regard to case; together with `instance` it identifies the class.
    std::string name;
    void* instance;
    WNDPROC procedure;
};

struct Window;

// A window's own device context (every class here behaves as CS_OWNDC).
struct DeviceContext {
    // Null in the screen's device context, which belongs to no window.
    Window* window;
};

// Its address is the handle given out and is also stored in its own `device_context`, so a Window
// must not be moved or copied; `windows` holds it through a unique_ptr for that reason.
struct Window {
    WNDPROC procedure;
    SDL_Window* sdl_window;
    intptr_t user_data = 0;
    bool double_buffered = true;
    // Remembered from creation so that DestroyWindow undoes CoverDisplay for just the windows that
    // asked for it.
    bool covering = false;
    DeviceContext device_context{this};
    std::deque<MSG> queue;
    // Keys that were down when the window was made or took the focus:
    // pressed for something else (the question before it, the window before
    // it, another program), they do nothing here until let go and pressed
    // again. Those let go in the last look at the keyboard may still have
    // presses queued from before.
    std::bitset<256> down_before;
    std::bitset<256> letting_go;
    // Keys the procedure has been told are down, and not yet that they are up.
    std::bitset<256> told_down;
};

std::vector<WindowClass> classes;
// In order of creation: Translate takes the last as the newest, and PeekMessageA serves the first
// ones first.
std::vector<std::unique_ptr<Window>> windows;
// Known by its address alone.
DeviceContext screen_device_context{nullptr};

// Compares addresses without following `handle`, so a null or outdated one can be passed and finds
// nothing unless a live window has that address.
Window* Find(void* handle) {
    for (auto& window : windows)
        if (window.get() == handle) return window.get();
    return nullptr;
}

Window* FindSdl(Uint32 window_id) {
    for (auto& window : windows)
        if (SDL_GetWindowID(window->sdl_window) == window_id) return window.get();
    return nullptr;
}

// Messages from the system and from PostMessageA join the same queue, so they keep the order in
// which they were posted.
void Post(Window* window, unsigned message, WPARAM wparam, LPARAM lparam) {
    window->queue.push_back(MSG{window, message, wparam, lparam});
}

// Width in the low 16 bits, height in the high 16: 640 x 480 gives 0x01E00280. The unsigned casts
// keep a shift into the top bit well defined.
LPARAM SizeParam(int width, int height) {
    return static_cast<LPARAM>((static_cast<uint32_t>(height) & 0xFFFF) << 16 | (static_cast<uint32_t>(width) & 0xFFFF));
}

// A minimized window reports 0 x 0, whatever size SDL still holds for it.
void PostSize(Window* window, WPARAM kind) {
    int width = 0, height = 0;
    if (kind != SIZE_MINIMIZED) SDL_GetWindowSize(window->sdl_window, &width, &height);
    Post(window, WM_SIZE, kind, SizeParam(width, height));
}

void PostKey(Window* window, const SDL_KeyboardEvent& key) {
    const int code = VirtualKeyFromSdl(key.keysym.sym);
    if (code == 0) return;
    // Such a key is swallowed, repeats included, up to and including its release; the release
    // clears both marks, so the next press gets through. The bitsets do not check an index given
    // in brackets, so the code must be below 256.
    if (window->down_before[code] || window->letting_go[code]) {
        if (key.type == SDL_KEYUP) {
            window->down_before.reset(code);
            window->letting_go.reset(code);
        }
        return;
    }
    // Keys pressed with Alt (without Ctrl), and F10, are system keys there.
    const bool system = ((key.keysym.mod & KMOD_ALT) && !(key.keysym.mod & KMOD_CTRL)) || code == VK_F10;
    // Alt+Return is a system key, Ctrl+Alt+Return is not, and F10 is one with or without Alt.
    unsigned message;
    if (key.type == SDL_KEYDOWN)
        message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
    else
        message = system ? WM_SYSKEYUP : WM_KEYUP;
    // Noted as the message is queued, not when it is dispatched, so that Translate can already
    // tell a repeat of this key from one held since before.
    window->told_down.set(static_cast<size_t>(code), key.type == SDL_KEYDOWN);
    Post(window, message, static_cast<WPARAM>(code), key.repeat ? 0x40000000 : 0);
}

void Translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // For a moment after a mode switch SDL holds the focus change
            // back, and keys pressed meanwhile name no window: they are the
            // newest window's, which has the display's focus.
            Window* window = FindSdl(event.key.windowID);
            if (!window && event.key.windowID == 0 && !windows.empty()) window = windows.back().get();
            if (window) PostKey(window, event.key);
            break;
        }
        case SDL_WINDOWEVENT: {
            // Events may still arrive for a window that is gone; they are dropped.
            Window* window = FindSdl(event.window.windowID);
            if (!window) break;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    PostSize(window, SIZE_MINIMIZED);
                    break;
                case SDL_WINDOWEVENT_MAXIMIZED:
                    PostSize(window, SIZE_MAXIMIZED);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    PostSize(window, SIZE_RESTORED);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // SDL sends this for a size change from any cause, and its RESIZED event only
                    // in addition, so handling this one alone avoids a second WM_SIZE. The flag
                    // keeps a maximized window's new size from reading as a restore.
                    PostSize(window, (SDL_GetWindowFlags(window->sdl_window) & SDL_WINDOW_MAXIMIZED) ? SIZE_MAXIMIZED
                                                                                                     : SIZE_RESTORED);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    // Nothing is closed yet: the window lives until its procedure, or
                    // DefWindowProcA, destroys it.
                    Post(window, WM_CLOSE, 0, 0);
                    break;
            }
            break;
        }
        case SDL_SYSWMEVENT: {
            SDL_Window* sdl_window = nullptr;
            const std::bitset<256> held = KeysHeldFromBefore(*event.syswm.msg, &sdl_window);
            // Messages that name no keys leave `sdl_window` null, which matches no window. Keys
            // the procedure was told about are left out: if Return was pressed here and merely
            // repeats, marking it would swallow its release, and the procedure would believe it
            // still down.
            if (Window* window = static_cast<Window*>(WindowOfSdl(sdl_window)))
                window->down_before |= held & ~window->told_down;
            break;
        }
        case SDL_QUIT:  // SIGINT or SIGTERM: every window is asked to close.
            for (auto& window : windows) Post(window.get(), WM_CLOSE, 0, 0);
            break;
    }
}

// A key down from before that was let go where no window of ours saw it, as
// with key repeat off, is found by looking at the keyboard. Its presses from
// before may still be on their way then; they are all in by the next fetch.
void LookForKeysLetGo() {
    for (auto& window : windows) {
        // The fetch just finished has taken in the late presses of the keys found up last time, so
        // their guard can end. A key found up now moves from `down_before` to `letting_go`, is
        // still ignored during the next fetch, and is free after that.
        window->letting_go.reset();
        if (window->down_before.none()) continue;
        const std::bitset<256> let_go = window->down_before & ~KeysDownNow(window->sdl_window);
        window->letting_go = let_go;
        window->down_before &= ~let_go;
    }
}

void FetchSystemEvents() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    for (auto& window : windows) FollowOutsideSize(window->sdl_window);
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(event);
    // Has to follow the polling: it lifts the guard on `letting_go`, and presses still waiting in
    // SDL's queue would then pass as fresh ones.
    LookForKeysLetGo();
}

// Both ends are included; 0 and 0 together mean no filter.
bool InRange(unsigned message, unsigned filter_min, unsigned filter_max) {
    if (filter_min == 0 && filter_max == 0) return true;
    return message >= filter_min && message <= filter_max;
}

// A process may end with its window open (the show's own end, a start that
// failed); the GL context still current then must go before the display
// closes, or the driver's rasteriser threads can deadlock the exit.
void StopVideo() {
    if (SDL_GLContext context = SDL_GL_GetCurrentContext()) {
        SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
        SDL_GL_DeleteContext(context);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

bool EnsureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // Set up before the start, so that it already holds when the display is opened.
    EndOnLostDisplay();
    // Closing the window is a message to its procedure, not the end of the program.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // SDL leaves these events off by default, and KeysHeldFromBefore is fed by them.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // With no display SDL falls back to drivers that show nothing; the show
    // would then play unseen and unstoppable, so those count only when named.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // SDL_GetHint also reads the environment, so running with SDL_VIDEODRIVER=dummy counts as
    // naming the driver.
    if ((driver == "offscreen" || driver == "dummy") && !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
        // Quitting comes before setting the error, so that this message is the one callers get
        // from SDL_GetError. `driver` is a copy and outlives the driver it names.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetError("no display could be opened (only SDL's %s driver started)", driver.c_str());
        return false;
    }
    static bool stop_registered = false;
    // Video can be started again after it was stopped; the exit handler is still registered once.
    if (!stop_registered) {
        std::atexit(StopVideo);
        stop_registered = true;
    }
    return true;
}

SDL_Window* SdlWindowOf(void* handle) {
    Window* window = Find(handle);
    return window ? window->sdl_window : nullptr;
}

void* WindowOfSdl(SDL_Window* sdl_window) {
    for (auto& window : windows)
        if (window->sdl_window == sdl_window) return window.get();
    return nullptr;
}

// A null handle means the screen, while an unknown one gives null.
void* DeviceContextOf(void* handle) {
    if (!handle) return &screen_device_context;
    Window* window = Find(handle);
    return window ? &window->device_context : nullptr;
}

// Null both for the screen's context and for an unknown one; IsScreenDeviceContext tells them
// apart.
void* WindowOfDeviceContext(void* device_context) {
    for (auto& window : windows)
        if (&window->device_context == device_context) return window.get();
    return nullptr;
}

bool IsScreenDeviceContext(void* device_context) { return device_context == &screen_device_context; }

// Just a note for IsDoubleBuffered: the SDL window was already asked to be double buffered when it
// was made.
void SetDoubleBuffered(void* handle, bool double_buffered) {
    if (Window* window = Find(handle)) window->double_buffered = double_buffered;
}

bool IsDoubleBuffered(void* handle) {
    Window* window = Find(handle);
    return window && window->double_buffered;
}

// `apply` must not create or destroy windows, since the list is being walked.
void ForEachSdlWindow(void (*apply)(SDL_Window* window, void* user), void* user) {
    for (auto& window : windows) apply(window->sdl_window, user);
}

uint16_t RegisterClassExA(const WNDCLASSEXA* window_class) {
    if (!window_class || window_class->cbSize != sizeof(WNDCLASSEXA) || !window_class->lpfnWndProc ||
        !window_class->lpszClassName || !*window_class->lpszClassName)
        return 0;
    for (const auto& registered : classes)
        if (SDL_strcasecmp(registered.name.c_str(), window_class->lpszClassName) == 0 &&
            registered.instance == window_class->hInstance)
            return 0;
    classes.push_back({window_class->lpszClassName, window_class->hInstance, window_class->lpfnWndProc});
    // The first class gets 0xC001. Nonzero means success; the calls here find a class by name and
    // instance, not by this number.
    return static_cast<uint16_t>(0xC000 + classes.size());
}

// Windows already made from the class keep working, as they hold their own copy of the procedure.
bool UnregisterClassA(const char* class_name, void* instance) {
    auto it = std::find_if(classes.begin(), classes.end(), [&](const WindowClass& c) {
        return SDL_strcasecmp(c.name.c_str(), class_name) == 0 && c.instance == instance;
    });
    if (it == classes.end()) return false;
    classes.erase(it);
    return true;
}

void* CreateWindowExA(unsigned long ex_style, const char* class_name, const char* title, unsigned long style,
                      int x, int y, int width, int height, void*, void*, void* instance, void* param) {
    auto window_class = std::find_if(classes.begin(), classes.end(), [&](const WindowClass& c) {
        return SDL_strcasecmp(c.name.c_str(), class_name) == 0 && c.instance == instance;
    });
    if (window_class == classes.end() || width <= 0 || height <= 0) return nullptr;
    if (!EnsureVideo()) {
        std::fprintf(stderr, "CreateWindowExA: no video: %s\n", SDL_GetError());
        return nullptr;
    }

    // Hidden until ShowWindow, so the procedure can set up on WM_CREATE before anything is seen.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    const bool popup = (style & WS_POPUP) != 0;
    const bool covering = popup && (ex_style & WS_EX_TOPMOST);
    if (popup) flags |= SDL_WINDOW_BORDERLESS;
    if (covering) flags |= CoveringWindowFlags();
    if (style & WS_THICKFRAME) flags |= ResizableWindowFlags();

    // The reset must come first, or it would wipe what AskForShowsGl sets; all of it must precede
    // SDL_CreateWindow, which picks the pixel format from these attributes. The sizes are
    // minimums, and the driver may give more.
    SDL_GL_ResetAttributes();
    AskForShowsGl();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_Window* sdl_window = SDL_CreateWindow(title ? title : "", x, y, width, height, flags);
    if (!sdl_window) {
        std::fprintf(stderr, "CreateWindowExA: SDL_CreateWindow: %s\n", SDL_GetError());
        return nullptr;
    }

    // Listed before the procedure first runs, so that calls it makes with its handle during
    // WM_CREATE find the window.
    windows.push_back(std::make_unique<Window>());
    Window* window = windows.back().get();
    window->procedure = window_class->procedure;
    window->sdl_window = sdl_window;
    window->covering = covering;
    if (covering) CoverDisplay(true);
    window->down_before = KeysDownNow(sdl_window);

    CREATESTRUCTA create{param, width, height};
    // An answer of -1 refuses the window, which still gets its WM_DESTROY on the way out.
    if (window->procedure(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    // SDL may have given another size than was asked for, so the procedure is told the real one,
    // before the caller has the handle.
    int client_width = 0, client_height = 0;
    SDL_GetWindowSize(sdl_window, &client_width, &client_height);
    window->procedure(window, WM_SIZE, SIZE_RESTORED, SizeParam(client_width, client_height));
    // The procedure may have destroyed the window on WM_SIZE; the caller then gets null.
    return IsWindow(window) ? window : nullptr;
}

bool DestroyWindow(void* handle) {
    Window* window = Find(handle);
    if (!window) return false;
    // Sent while the SDL window still exists, so the procedure can release what depends on it,
    // such as a GL context.
    window->procedure(window, WM_DESTROY, 0, 0);
    // The procedure may have destroyed it already.
    auto it = std::find_if(windows.begin(), windows.end(), [&](const auto& w) { return w.get() == handle; });
    if (it == windows.end()) return true;
    // The entry is erased last, because `window` is read up to then; messages still in its queue
    // go with it.
    SDL_DestroyWindow(window->sdl_window);
    if (window->covering) CoverDisplay(false);
    windows.erase(it);
    return true;
}

bool IsWindow(void* window) { return Find(window) != nullptr; }

// The rectangle stays as it is: SDL takes sizes without the frame, so there is no border to add.
bool AdjustWindowRectEx(RECT* rect, unsigned long, bool, unsigned long) { return rect != nullptr; }

bool ShowWindow(void* handle, int command) {
    Window* window = Find(handle);
    if (!window) return false;
    // Read before the command runs, since the result tells how the window was before it.
    const bool was_visible = (SDL_GetWindowFlags(window->sdl_window) & SDL_WINDOW_SHOWN) != 0;
    switch (command) {
        case SW_MINIMIZE:
            SDL_MinimizeWindow(window->sdl_window);
            break;
        case SW_RESTORE:
            SDL_RestoreWindow(window->sdl_window);
            break;
        default:
            SDL_ShowWindow(window->sdl_window);
            break;
    }
    return was_visible;
}

bool SetWindowTextA(void* handle, const char* text) {
    Window* window = Find(handle);
    if (!window) return false;
    SDL_SetWindowTitle(window->sdl_window, text ? text : "");
    return true;
}

bool GetClientRect(void* handle, RECT* rect) {
    Window* window = Find(handle);
    if (!window || !rect) return false;
    int width = 0, height = 0;
    // Measured in the pixels of the GL drawable, the unit glViewport works in.
    SDL_GL_GetDrawableSize(window->sdl_window, &width, &height);
    *rect = RECT{0, 0, width, height};
    return true;
}

intptr_t SetWindowLongPtrA(void* handle, int index, intptr_t value) {
    Window* window = Find(handle);
    // 0 is also a valid earlier value, so it does not by itself mean failure.
    if (!window || index != GWLP_USERDATA) return 0;
    const intptr_t previous = window->user_data;
    window->user_data = value;
    return previous;
}

intptr_t GetWindowLongPtrA(void* handle, int index) {
    Window* window = Find(handle);
    if (!window || index != GWLP_USERDATA) return 0;
    return window->user_data;
}

bool PostMessageA(void* handle, unsigned message, WPARAM wparam, LPARAM lparam) {
    Window* window = Find(handle);
    if (!window) return false;
    Post(window, message, wparam, lparam);
    return true;
}

bool PeekMessageA(MSG* msg, void* handle, unsigned filter_min, unsigned filter_max, unsigned remove) {
    FetchSystemEvents();
    // With a null handle the oldest window that has a matching message wins, even if a newer
    // window's message was posted earlier.
    for (auto& window : windows) {
        if (handle && window.get() != handle) continue;
        auto& queue = window->queue;
        // Takes the oldest message that fits the filter; those passed over stay queued in order.
        auto it = std::find_if(queue.begin(), queue.end(),
                               [&](const MSG& m) { return InRange(m.message, filter_min, filter_max); });
        if (it == queue.end()) continue;
        *msg = *it;
        // Without PM_REMOVE the same message can be found again by the next call.
        if (remove & PM_REMOVE) queue.erase(it);
        return true;
    }
    return false;
}

LRESULT DispatchMessageA(const MSG* msg) {
    Window* window = msg ? Find(msg->hwnd) : nullptr;
    // The window may have been destroyed after the message was fetched; the message is then
    // dropped.
    if (!window) return 0;
    return window->procedure(window, msg->message, msg->wParam, msg->lParam);
}

bool WaitMessage() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    // The null argument leaves the event in SDL's queue for the next PeekMessageA. Messages
    // already in a window's own queue do not end the wait, so those have to be taken out first.
    return SDL_WaitEvent(nullptr) == 1;
}

// For WM_CREATE the 0 lets creation go on, as just -1 refuses it. Destroying on WM_CLOSE calls the
// procedure again, with WM_DESTROY, before this returns.
LRESULT DefWindowProcA(void* window, unsigned message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) DestroyWindow(window);
    return 0;
}
