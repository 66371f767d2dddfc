/*
 * Connects to the sound server and turns libpulse's asynchronous replies into blocking waits.
 * Callbacks on the loop's thread signal the loop, and a waiter holding the lock wakes and checks
 * the state again.
 */
#include "music/pulse_connection.h"

namespace {

void WakeContextWaiter(pa_context*, void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); }

void WakeStreamWaiter(pa_stream*, void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); }

void WakeOperationWaiter(pa_operation*, void* loop) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

}  // namespace

PulseConnection::PulseConnection(const char* client_name) {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) return;
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), client_name);
    if (!context_) return;
    // Set before connecting, so no state change passes without a signal.
    pa_context_set_state_callback(context_, WakeContextWaiter, loop_);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return;
    // Taken before the thread starts, so the state cannot change between the test and the wait,
    // which releases the lock while sleeping.
    Lock();
    if (pa_threaded_mainloop_start(loop_) == 0) {
        pa_context_state_t state;
        while (PA_CONTEXT_IS_GOOD(state = pa_context_get_state(context_)) && state != PA_CONTEXT_READY)
            pa_threaded_mainloop_wait(loop_);
        ready_ = state == PA_CONTEXT_READY;
    }
    Unlock();
}

PulseConnection::~PulseConnection() {
    // Must run without the lock, as it waits for the thread to end; the context goes next and the
    // loop it uses last.
    if (loop_) pa_threaded_mainloop_stop(loop_);
    if (context_) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    if (loop_) pa_threaded_mainloop_free(loop_);
}

bool PulseConnection::WaitUntilReady(pa_stream* stream) {
    pa_stream_set_state_callback(stream, WakeStreamWaiter, loop_);
    pa_stream_state_t state;
    while (PA_STREAM_IS_GOOD(state = pa_stream_get_state(stream)) && state != PA_STREAM_READY)
        pa_threaded_mainloop_wait(loop_);
    // Later state changes have no waiter to wake.
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    return state == PA_STREAM_READY;
}

void PulseConnection::Finish(pa_operation* operation) {
    if (!operation) return;
    pa_operation_set_state_callback(operation, WakeOperationWaiter, loop_);
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) pa_threaded_mainloop_wait(loop_);
    pa_operation_unref(operation);
}
