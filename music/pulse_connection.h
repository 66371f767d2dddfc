#pragma once
// A connection to the PulseAudio server (or a server that speaks its
// protocol), served by a thread of libpulse's own. Linux only.
#include <pulse/pulseaudio.h>

class PulseConnection {
public:
    // Connects to the server libpulse finds (PULSE_SERVER, else the session's);
    // never starts one. Ready() tells whether one answered.
    explicit PulseConnection(const char* client_name);
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    bool Ready() const { return ready_; }
    pa_context* Context() const { return context_; }
    // Held, the server thread runs no callback; every call on the context or
    // its streams is made holding it.
    void Lock() { pa_threaded_mainloop_lock(loop_); }
    void Unlock() { pa_threaded_mainloop_unlock(loop_); }
    // Held locked: waits until `stream`, just connected, is ready; false when it failed.
    bool WaitUntilReady(pa_stream* stream);
    // Held locked: waits until `operation` (may be null) is over, and lets it go.
    void Finish(pa_operation* operation);

private:
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    bool ready_ = false;
};
