/*
 * Hands out chunk numbers to the parts of a capture and gathers their frame counts and first
 * error. With several jobs, RunParts builds the queue in a shared mapping, forks the parts, then
 * loops over progress reports until a pipe shows that the last part has ended. Failures and stops
 * are noted there through Fail, after which First and Take give out no more chunks. With one job
 * it simply calls the part in this process, with the queue on the stack.
 */
#include "tools/capture/chunk_queue.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

// The queue lives in memory shared by the parts' processes.
static_assert(std::atomic<int64_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

namespace {

// Private to each process after fork, unlike failed_, which lives in the shared queue.
volatile std::sig_atomic_t stop_signal = 0;

extern "C" void NoteStop(int signal) { stop_signal = signal; }

}  // namespace

void StopOnSignals() {
    struct sigaction action {};
    // The flags stay zero, so without SA_RESTART blocking calls return EINTR, which the waitpid
    // and write loops retry.
    action.sa_handler = NoteStop;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int StopSignal() { return stop_signal; }

std::string StopMessage() { return std::string("stopped: ") + strsignal(stop_signal); }

bool ChunkQueue::Failed() const { return failed_.load() || stop_signal != 0; }

int64_t ChunkQueue::First(int part) const { return !failed_.load() && part < chunks_ ? part : -1; }

int64_t ChunkQueue::Take() {
    if (failed_.load()) return -1;
    // next_ starts at the number of parts: with 3 parts and 10 chunks, First gives 0 to 2 and Take
    // 3 to 9, then -1.
    const int64_t chunk = next_.fetch_add(1);
    return chunk < chunks_ ? chunk : -1;
}

void ChunkQueue::Count(int64_t frames) {
    const int64_t counted = counted_.fetch_add(frames) + frames;
    if (report_) (*report_)(counted);
}

void ChunkQueue::Fail(const std::string& error) {
    // The exchange lets a single caller through, so error_ has one writer.
    if (failed_.exchange(true)) return;
    // A fixed array, as a std::string's heap buffer would be private to one process; longer text
    // is cut to 511 characters.
    std::snprintf(error_, sizeof error_, "%s", error.c_str());
}

namespace {

// Waits for every part and notes the first that did not end well.
void WaitForParts(const std::vector<pid_t>& parts, ChunkQueue* queue) {
    for (size_t i = 0; i < parts.size(); ++i) {
        int status = 0;
        while (waitpid(parts[i], &status, 0) < 0 && errno == EINTR) {
        }
        const std::string which = "part " + std::to_string(i + 1) + " of " + std::to_string(parts.size());
        if (WIFSIGNALED(status))
            queue->Fail(which + " ended by signal " + std::to_string(WTERMSIG(status)));
        else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            queue->Fail(which + " failed");
    }
}

}  // namespace

bool RunParts(int jobs, int64_t chunks, const std::function<bool(ChunkQueue&, int, std::string*)>& part,
              const std::function<void(int64_t)>& report, std::string* error) {
    if (jobs <= 1) {
        ChunkQueue queue(chunks, 1, &report);
        const bool ok = part(queue, 0, error);
        if (stop_signal) *error = StopMessage();
        return ok && !stop_signal;
    }
    void* shared = mmap(nullptr, sizeof(ChunkQueue), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        *error = std::string("cannot share memory among the parts: ") + std::strerror(errno);
        return false;
    }
    ChunkQueue* queue = new (shared) ChunkQueue(chunks, jobs, nullptr);
    // Every part holds the writing end until it ends, so the reading end
    // reports the end of the last part; close-on-exec keeps it out of ffmpeg.
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        *error = std::string("cannot make a pipe: ") + std::strerror(errno);
        munmap(shared, sizeof(ChunkQueue));
        return false;
    }
    // Otherwise each child would inherit buffered output and print it again.
    std::fflush(nullptr);
    std::vector<pid_t> parts;
    const pid_t parent = getpid();
    for (int i = 0; i < jobs; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            // A capture stopped from outside stops its parts too.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            // A parent that died before prctl took effect sends no signal, but the parent's id has
            // changed by then.
            if (getppid() != parent) _exit(1);
            close(ends[0]);
            std::string failure;
            // A part stopped on its own has left its chunk unfinished.
            const bool ok = part(*queue, i, &failure) && !stop_signal;
            if (!ok) queue->Fail(stop_signal ? StopMessage() : failure);
            std::fflush(nullptr);
            // Skips the exit handlers and destructors inherited from the parent, hence the flush
            // by hand.
            _exit(ok ? 0 : 1);
        }
        if (child < 0) {
            queue->Fail(std::string("cannot start a part: ") + std::strerror(errno));
            break;
        }
        parts.push_back(child);
    }
    // Left open here, the pipe would never report its end.
    close(ends[1]);
    pollfd end{ends[0], POLLIN, 0};
    for (;;) {
        report(queue->Counted());
        // Nothing is ever written to the pipe; the timeout paces the progress reports.
        const int ready = poll(&end, 1, 250);
        if (stop_signal) queue->Fail(StopMessage());
        if (ready < 0 && errno != EINTR) break;
        char byte;
        if (ready > 0 && read(ends[0], &byte, 1) <= 0) break;
    }
    close(ends[0]);
    WaitForParts(parts, queue);
    report(queue->Counted());
    const bool ok = !queue->Failed();
    if (!ok) *error = queue->Error();
    queue->~ChunkQueue();
    munmap(shared, sizeof(ChunkQueue));
    return ok;
}
