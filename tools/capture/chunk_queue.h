#pragma once
// Work cut into numbered chunks and shared among processes: each takes the
// next chunk nobody has taken until none is left. The show's state is
// program-wide and its GL context belongs to one process, so the parts of a
// capture are processes, not threads.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class ChunkQueue {
public:
    // For `parts` parts, at most one a chunk; `report`, when given, hears of
    // every counted frame.
    ChunkQueue(int64_t chunks, int parts, const std::function<void(int64_t)>* report)
        : chunks_(chunks), next_(parts), report_(report) {}

    // Part p's first chunk is chunk p, so every part has one; the parts then
    // take the chunks after the first ones in turn. -1 when none is left or a
    // part has failed.
    int64_t First(int part) const;
    int64_t Take();
    // Counts finished frames, for the progress line.
    void Count(int64_t frames);
    int64_t Counted() const { return counted_.load(); }
    // Stops the other parts; the first failure's message is the one kept.
    void Fail(const std::string& error);
    // Also true once this process was asked to stop (see StopOnSignals).
    bool Failed() const;
    std::string Error() const { return error_; }

private:
    int64_t chunks_;
    std::atomic<int64_t> next_;
    std::atomic<int64_t> counted_{0};
    std::atomic<bool> failed_{false};
    char error_[512] = {};
    const std::function<void(int64_t)>* report_;
};

// From now on SIGINT, SIGTERM and SIGHUP stop the capture as a failed part
// would: the parts finish the frame they draw and end, so the caller can
// still remove what it made. The parts inherit it, so a part stopped on its
// own (its parent gone) ends the same way.
void StopOnSignals();
// The signal that asked this process to stop, or 0, and that said in words.
int StopSignal();
std::string StopMessage();

// Runs `part` in `jobs` processes forked from this one, or in this process
// when `jobs` is 1, until the `chunks` are done; `part` gets the queue and its
// own number, takes its chunks and returns false with its error. `report` gets the frames done
// a few times a second. False with the first failure in `error` when a part
// failed or ended by a signal, or when this process was asked to stop; the
// other parts are then stopped.
bool RunParts(int jobs, int64_t chunks, const std::function<bool(ChunkQueue&, int, std::string*)>& part,
              const std::function<void(int64_t)>& report, std::string* error);
