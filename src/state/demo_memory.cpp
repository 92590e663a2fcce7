#include "state/demo_memory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#elif !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

namespace {

// How far each arena may grow: address space set aside as the program starts,
// with memory behind only what the data takes (the demo's own data takes about
// 16 MB that changes and 4 MB that does not). The changing block holds the
// record from the program's start and can never move, so its room is set aside
// before any data is read; what the data needs decides how much of it becomes
// memory. The page has no address space to set aside: its arenas are blocks
// of the wasm memory, which the browser backs with memory as they are written.
#if defined(__EMSCRIPTEN__)
constexpr size_t changingReservation = size_t(96) << 20;
constexpr size_t fixedReservation = size_t(16) << 20;
#else
constexpr size_t changingReservation = size_t(1) << 30;
constexpr size_t fixedReservation = size_t(1) << 30;
#endif
// Memory is put behind the address space a step at a time.
constexpr size_t commitStep = size_t(1) << 20;
constexpr size_t alignment = 16;

DemoArena arenas[2] = {{nullptr, changingReservation, 0, 0, 0, false},
                       {nullptr, fixedReservation, 0, 0, 0, false}};

// The record's bytes at the changing arena's start, rounded up to the
// alignment, and whether the arena is only the record (its block refused).
size_t recordBytes = 0;
bool recordAlone = false;

size_t aligned(size_t bytes) { return (bytes + alignment - 1) / alignment * alignment; }

DemoArena* arenaFor(DemoMemory which) { return &arenas[which == DemoMemory::changing ? 0 : 1]; }

bool within(const DemoArena& a, const void* p) {
    const unsigned char* at = static_cast<const unsigned char*>(p);
    return a.base && at >= a.base && at < a.base + a.capacity;
}

// Address space for `bytes`, without memory behind it yet; null when the
// system has none to give.
unsigned char* reserve(size_t bytes) {
#if defined(_WIN32)
    return static_cast<unsigned char*>(VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS));
#elif defined(__EMSCRIPTEN__)
    return static_cast<unsigned char*>(std::malloc(bytes));
#else
    void* p = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<unsigned char*>(p);
#endif
}

// Memory behind `bytes` of reserved address space at `at`; false when the
// system has no more to give.
bool commit(unsigned char* at, size_t bytes) {
#if defined(_WIN32)
    return VirtualAlloc(at, bytes, MEM_COMMIT, PAGE_READWRITE) != nullptr;
#elif defined(__EMSCRIPTEN__)
    (void)at;
    (void)bytes;
    return true;
#else
    return mprotect(at, bytes, PROT_READ | PROT_WRITE) == 0;
#endif
}

// Null, the first refusal kept for the loading to say.
void* refuse(DemoArena* a, size_t bytes, bool bySystem) {
    if (a->refusedBytes == 0) {
        a->refusedBytes = bytes;
        a->blockRefused = bySystem;
    }
    return nullptr;
}

// Memory behind the arena up to `end` bytes from its start, a step at a time.
bool growTo(DemoArena* a, size_t end) {
    if (end <= a->committed) return true;
    size_t to = (end + commitStep - 1) / commitStep * commitStep;
    if (to > a->capacity) to = a->capacity;
    if (!commit(a->base + a->committed, to - a->committed)) return false;
    a->committed = to;
    return true;
}

bool haveBlock(DemoArena* a) {
    if (!a->base) a->base = reserve(a->capacity);
    return a->base != nullptr;
}

}  // namespace

void* takeDemoMemory(DemoMemory which, size_t count, size_t size) {
    DemoArena* a = arenaFor(which);
    if (count == 0 || size == 0) return nullptr;
    if (count > a->capacity / size)
        return refuse(a, count > SIZE_MAX / size ? SIZE_MAX : count * size, false);
    const size_t bytes = aligned(count * size);
    // Set aside once and kept to the end of the process: everything in it
    // lives as long as the demo.
    if (!haveBlock(a)) return refuse(a, bytes, true);
    if (bytes > a->capacity - a->used) return refuse(a, bytes, false);
    if (!growTo(a, a->used + bytes)) return refuse(a, bytes, true);
    unsigned char* p = a->base + a->used;
    a->used += bytes;
    std::memset(p, 0, bytes);
    return p;
}

void giveBackDemoMemory(void* p) {
    if (!p || within(arenas[0], p) || within(arenas[1], p)) return;
    std::free(p);
}

void emptyDemoArenas() {
    for (DemoArena& a : arenas) {
        a.used = 0;
        a.refusedBytes = 0;
        a.blockRefused = false;
    }
    arenas[0].used = recordBytes;
    if (recordAlone) {
        arenas[0].blockRefused = true;
        arenas[0].refusedBytes = commitStep;
    }
}

void* placeDemoRecord(size_t bytes) {
    DemoArena* a = &arenas[0];
    recordBytes = aligned(bytes);
    if (!haveBlock(a) || !growTo(a, recordBytes)) {
        a->base = static_cast<unsigned char*>(std::malloc(recordBytes));
        a->capacity = a->committed = recordBytes;
        recordAlone = true;
    }
    if (!a->base) {
        // Not even the record: nothing can run, and nothing else is set up yet to say so.
        std::fputs("Out of memory: the demo's record could not be had from the system\n", stderr);
        std::abort();
    }
    std::memset(a->base, 0, recordBytes);
    emptyDemoArenas();
    return a->base;
}

const DemoArena& demoArena(DemoMemory which) { return *arenaFor(which); }
