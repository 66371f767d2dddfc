#include "app/entry.h"

#include "app/window.h"
#include "contract/show.h"
#include "diag/fatal.h"
#include "platform/gl_context.h"
#include "platform/keys.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace {
const char* const DataExecutable = "Tarnwick.dat -o";

// A fatal end leaves the folder and the display as a quit does, before it
// says what went wrong.
void EndCycleBeforeFatalEnd(void* window) {
    running = 0;
    CleanupDemo();
    DestroyDemoWindow(static_cast<DemoWindow*>(window));
}
}  // namespace

uint32_t AdvanceTick(DemoWindow* w, uint32_t now) {
    const uint32_t elapsed = now - w->last_tick;
    w->last_tick = now;
    return elapsed;
}

void UpdateFrame(DemoWindow* w, uint32_t) {
    if (w->key_state[VK_ESCAPE] == 1) RequestQuit(w);
    if (w->key_state[VK_F1] == 1) RequestFullscreenToggle(w);
}

void RunFrameTick(DemoWindow* w) {
    UpdateFrame(w, AdvanceTick(w, GetTickCount()));
    DrawFrame();
    SwapBuffers(w->device_context);
}

void RunFrameLoop(DemoWindow* w) {
    for (;;) {
        MSG msg;
        if (PeekMessageA(&msg, w->window, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return;
            DispatchMessageA(&msg);
        } else if (w->visible) {
            RunFrameTick(w);
        } else {
            WaitMessage();
        }
    }
}

int WinMain(void* instance, void*, char*, int) {
    WindowClassInfo window_class{instance, "OpenGL"};
    KeyState key_state = {};
    DemoWindow window = ShowWindowRecord(&window_class, key_state);
    window.fullscreen = 1;
    SetFatalCleanup(EndCycleBeforeFatalEnd, &window);

    RunAndWait(DataExecutable);

    if (MessageBoxA(nullptr, "Fullscreen?", "Are you sure?", MB_YESNO | MB_ICONQUESTION) == IDNO)
        window.fullscreen = 0;

    if (!RegisterWindowClass(&window_class)) {
        MessageBoxA(nullptr, "Error Registering Window Class!", "Error", MB_ICONWARNING);
        return -1;
    }

    running = 1;
    fullscreen_request = window.fullscreen;
    while (running) {
        window.fullscreen = fullscreen_request;
        if (!CreateDemoWindow(&window)) {
            MessageBoxA(nullptr, "Error Creating OpenGL Window", "Error", MB_ICONWARNING);
            running = 0;
            continue;
        }
        // The show finds none of its pictures when the data program did not
        // run or left nothing: as with a picture a loader cannot open, the
        // viewer is told.
        if (!InitDemo()) FatalError("cant open %s!", "textures");
        RunFrameLoop(&window);
        CleanupDemo();
        DestroyDemoWindow(&window);
    }

    SetFatalCleanup(nullptr, nullptr);
    UnregisterClassA("OpenGL", instance);
    return 0;
}
