// Loaded into the real show with LD_PRELOAD by bench/real_show.sh; the show
// itself is not rebuilt. It counts every allocation of the malloc family and
// of operator new, by the object that asked for it, and notes when the show's
// start-up passes its landmarks, all from the calls the show makes into its
// shared libraries.
//
// The object that asked is the first caller outside the C and C++ runtime, so
// a std::string grown by the show, or an fopen of the show's, counts as the
// show's. Allocations go into buckets by the music's order, read as the player
// reports it to the show, and frames are the show's buffer swaps.
//
// TARNWICK_PROBE_OUT names the report's prefix: PREFIX.startup is written at the
// return of the first frame's swap, and with TARNWICK_PROBE_ALLOCS=1, PREFIX.allocs when
// the process ends (counting slows the start-up, so timed starts go without).
// TARNWICK_LAUNCH_NS is the monotonic clock when the launcher exec'd the show.
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <new>

#include "harness/malloc_family.h"

namespace {

enum Kind { kRuntime, kShow, kDriver, kX, kOther, kNoObject, kPastTable };
constexpr const char* kKindNames[] = {"runtime", "show", "driver", "x", "other", "no_object", "past_table"};

// Asked for on the show's behalf: its own code and the libraries it calls itself.
constexpr const char* kShowLibraries[] = {"libGLU.", "libopenmpt.", "libSDL2", "libjpeg."};
constexpr const char* kRuntimeLibraries[] = {"libc.so", "libstdc++", "libgcc_s", "libm.so", "ld-linux",
                                             "libpthread", "libdl.so", "show_probe", "linux-vdso"};
constexpr const char* kDriverLibraries[] = {"libGL", "libgallium", "_dri.so", "libLLVM", "libglapi",
                                            "libEGL", "libgbm", "libdrm", "libxshmfence"};
constexpr const char* kXLibraries[] = {"libX", "libxcb"};

// The acts, by the orders they hold; frames before the first and after the
// last order are not in the show's run.
struct Bucket {
    const char* name;
    int first, last;
};
constexpr Bucket kBuckets[] = {{"start-up", -1, -1},         {"line_sweep", 34, 47},   {"opening_tunnel", 48, 55},
                               {"star_capture", 56, 67},     {"lattice", 68, 79},      {"second_capture", 80, 83},
                               {"end_credits", 84, 88},      {"ending", 89, 1 << 30}};
constexpr int kBucketCount = sizeof kBuckets / sizeof kBuckets[0];
constexpr int kMaxObjects = 160;

// Without initialisers, so the table is zeroed before any code runs and no
// constructor can clear entries that early allocations made.
struct Object {
    std::atomic<const void*> map;
    Kind kind;
    char name[64];
    std::atomic<long> count[kBucketCount][2];  // [bucket][0 main thread, 1 others]
};

Object objects[kMaxObjects];
std::atomic<int> object_count{0};
// Callers that no loaded object holds, and objects met once the table is full.
Object no_object{{nullptr}, kNoObject, "-", {}};
Object past_table{{nullptr}, kPastTable, "-", {}};
std::atomic_flag adding = ATOMIC_FLAG_INIT;

std::atomic<long> frames[kBucketCount];
std::atomic<int> music_order{-1};
std::atomic<bool> first_frame_seen{false};
bool active = false;
pid_t main_thread = 0;

thread_local bool inside __attribute__((tls_model("initial-exec"))) = false;

enum Mark { kLaunch, kLoaded, kUnpacked, kBoxShown, kBoxAnswered, kContext, kMusicStarted, kFirstFrame, kMarks };
long long marks[kMarks];

long long NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void MarkOnce(Mark mark) {
    if (marks[mark] == 0) marks[mark] = NowNs();
}

bool Contains(const char* name, const char* const* parts, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (std::strstr(name, parts[i])) return true;
    return false;
}

Kind KindOf(const char* path) {
    if (path[0] == '\0') return kShow;  // the executable
    const char* base = std::strrchr(path, '/');
    base = base ? base + 1 : path;
    if (Contains(base, kRuntimeLibraries, std::size(kRuntimeLibraries))) return kRuntime;
    if (Contains(base, kShowLibraries, std::size(kShowLibraries))) return kShow;
    if (Contains(base, kDriverLibraries, std::size(kDriverLibraries))) return kDriver;
    if (Contains(base, kXLibraries, std::size(kXLibraries))) return kX;
    return kOther;
}

// The object holding `address`, entered in the table the first time it is met;
// past_table once the table is full, null when no object holds it.
Object* ObjectOf(const void* address) {
    dl_find_object found{};
    if (_dl_find_object(const_cast<void*>(address), &found) != 0) return nullptr;
    const void* map = found.dlfo_link_map;
    const int known = object_count.load(std::memory_order_acquire);
    for (int i = 0; i < known; ++i)
        if (objects[i].map.load(std::memory_order_relaxed) == map) return &objects[i];
    while (adding.test_and_set(std::memory_order_acquire)) {
    }
    Object* entry = nullptr;
    const int now = object_count.load(std::memory_order_relaxed);
    for (int i = 0; i < now && !entry; ++i)
        if (objects[i].map.load(std::memory_order_relaxed) == map) entry = &objects[i];
    if (!entry && now < kMaxObjects) {
        entry = &objects[now];
        const char* path = found.dlfo_link_map->l_name ? found.dlfo_link_map->l_name : "";
        entry->kind = KindOf(path);
        const char* base = std::strrchr(path, '/');
        std::snprintf(entry->name, sizeof entry->name, "%s", path[0] ? (base ? base + 1 : path) : "tarnwick");
        entry->map.store(map, std::memory_order_relaxed);
        object_count.store(now + 1, std::memory_order_release);
    }
    adding.clear(std::memory_order_release);
    return entry ? entry : &past_table;
}

int BucketNow() {
    if (!first_frame_seen.load(std::memory_order_relaxed)) return 0;
    const int order = music_order.load(std::memory_order_relaxed);
    for (int b = 1; b < kBucketCount; ++b)
        if (order >= kBuckets[b].first && order <= kBuckets[b].last) return b;
    return 0;
}

void Count(const void* caller) {
    if (!active || inside) return;
    inside = true;
    Object* object = ObjectOf(caller);
    if (object && object->kind == kRuntime) {
        void* stack[48];
        const int depth = backtrace(stack, 48);
        for (int i = 1; i < depth; ++i) {
            Object* up = ObjectOf(static_cast<char*>(stack[i]) - 1);
            if (up && up->kind != kRuntime) {
                object = up;
                break;
            }
        }
    }
    if (!object) object = &no_object;
    object->count[BucketNow()][gettid() == main_thread ? 0 : 1].fetch_add(1, std::memory_order_relaxed);
    inside = false;
}

template <typename F>
F Next(const char* name) {
    const bool was = inside;
    inside = true;
    void* symbol = dlsym(RTLD_NEXT, name);
    inside = was;
    return reinterpret_cast<F>(symbol);
}

void WriteAll(int fd, const char* text, int length) {
    while (length > 0) {
        const ssize_t wrote = write(fd, text, static_cast<size_t>(length));
        if (wrote <= 0 && errno != EINTR) return;
        if (wrote > 0) {
            text += wrote;
            length -= static_cast<int>(wrote);
        }
    }
}

int OpenReport(const char* suffix) {
    const char* prefix = std::getenv("TARNWICK_PROBE_OUT");
    if (!prefix) return -1;
    char path[4096];
    std::snprintf(path, sizeof path, "%s.%s", prefix, suffix);
    char temporary[4200];
    std::snprintf(temporary, sizeof temporary, "%s.new", path);
    return open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

// Written under a temporary name and renamed, so a reader sees all or nothing.
void CloseReport(int fd, const char* suffix) {
    close(fd);
    const char* prefix = std::getenv("TARNWICK_PROBE_OUT");
    char path[4096], temporary[4200];
    std::snprintf(path, sizeof path, "%s.%s", prefix, suffix);
    std::snprintf(temporary, sizeof temporary, "%s.new", path);
    rename(temporary, path);
}

void WriteStartup() {
    const int fd = OpenReport("startup");
    if (fd < 0) return;
    char line[256];
    constexpr const char* kNames[] = {"launch", "loaded", "unpacked", "box_shown", "box_answered",
                                      "context", "music_started", "first_frame"};
    for (int m = 0; m < kMarks; ++m) {
        const int length = std::snprintf(line, sizeof line, "%s %lld\n", kNames[m], marks[m]);
        WriteAll(fd, line, length);
    }
    CloseReport(fd, "startup");
}

void WriteAllocations() {
    const int fd = OpenReport("allocs");
    if (fd < 0) return;
    char line[512];
    for (int b = 0; b < kBucketCount; ++b) {
        const int length = std::snprintf(line, sizeof line, "frames %s %ld\n", kBuckets[b].name, frames[b].load());
        WriteAll(fd, line, length);
    }
    const int known = object_count.load();
    for (int i = 0; i < known + 2; ++i) {
        const Object& object = i < known ? objects[i] : i == known ? no_object : past_table;
        for (int b = 0; b < kBucketCount; ++b) {
            for (int thread = 0; thread < 2; ++thread) {
                const long n = object.count[b][thread].load();
                if (n == 0) continue;
                const int length = std::snprintf(line, sizeof line, "allocs %s %s %s %s %ld\n",
                                                 kKindNames[object.kind], object.name, kBuckets[b].name,
                                                 thread == 0 ? "main" : "other", n);
                WriteAll(fd, line, length);
            }
        }
    }
    CloseReport(fd, "allocs");
}

__attribute__((constructor)) void Start() {
    inside = true;
    MarkOnce(kLoaded);
    if (const char* launch = std::getenv("TARNWICK_LAUNCH_NS")) marks[kLaunch] = std::atoll(launch);
    // The data program the show starts is not the show.
    unsetenv("LD_PRELOAD");
    main_thread = gettid();
    void* stack[4];
    backtrace(stack, 4);  // loads the unwinder now, not inside a count
    inside = false;
    const char* allocs = std::getenv("TARNWICK_PROBE_ALLOCS");
    active = std::getenv("TARNWICK_PROBE_OUT") != nullptr && allocs != nullptr && allocs[0] != '\0';
}

__attribute__((destructor)) void Finish() {
    if (!active) return;
    inside = true;
    WriteAllocations();
}

}  // namespace

void NoteAllocation(const void* caller) { Count(caller); }

extern "C" {

// The landmarks of the start-up, from the calls the show makes.
pid_t waitpid(pid_t pid, int* status, int options) {
    static auto next = Next<pid_t (*)(pid_t, int*, int)>("waitpid");
    const pid_t ended = next(pid, status, options);
    if (ended > 0) MarkOnce(kUnpacked);
    return ended;
}

int SDL_ShowMessageBox(const void* data, int* button) {
    static auto next = Next<int (*)(const void*, int*)>("SDL_ShowMessageBox");
    MarkOnce(kBoxShown);
    const int shown = next(data, button);
    MarkOnce(kBoxAnswered);
    return shown;
}

void* SDL_GL_CreateContext(void* window) {
    static auto next = Next<void* (*)(void*)>("SDL_GL_CreateContext");
    void* context = next(window);
    MarkOnce(kContext);
    return context;
}

void SDL_PauseAudioDevice(uint32_t device, int pause) {
    static auto next = Next<void (*)(uint32_t, int)>("SDL_PauseAudioDevice");
    next(device, pause);
    if (pause == 0) MarkOnce(kMusicStarted);
}

void SDL_GL_SwapWindow(void* window) {
    static auto next = Next<void (*)(void*)>("SDL_GL_SwapWindow");
    next(window);
    if (!first_frame_seen.load()) {
        MarkOnce(kFirstFrame);
        first_frame_seen.store(true);
        if (std::getenv("TARNWICK_PROBE_OUT")) {
            inside = true;
            WriteStartup();
            inside = false;
        }
    }
    frames[BucketNow()].fetch_add(1, std::memory_order_relaxed);
}

int32_t openmpt_module_get_current_order(void* module) {
    static auto next = Next<int32_t (*)(void*)>("openmpt_module_get_current_order");
    const int32_t order = next(module);
    music_order.store(order, std::memory_order_relaxed);
    return order;
}

}  // extern "C"

void* operator new(size_t size) {
    Count(__builtin_return_address(0));
    if (void* block = __libc_malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

void* operator new[](size_t size) {
    Count(__builtin_return_address(0));
    if (void* block = __libc_malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

void* operator new(size_t size, const std::nothrow_t&) noexcept {
    Count(__builtin_return_address(0));
    return __libc_malloc(size ? size : 1);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    Count(__builtin_return_address(0));
    return __libc_malloc(size ? size : 1);
}

void* operator new(size_t size, std::align_val_t alignment) {
    Count(__builtin_return_address(0));
    if (void* block = __libc_memalign(static_cast<size_t>(alignment), size ? size : 1)) return block;
    throw std::bad_alloc();
}

void* operator new[](size_t size, std::align_val_t alignment) {
    Count(__builtin_return_address(0));
    if (void* block = __libc_memalign(static_cast<size_t>(alignment), size ? size : 1)) return block;
    throw std::bad_alloc();
}
