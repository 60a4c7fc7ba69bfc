// SPDX-License-Identifier: MIT
// Preloaded into morvane-host live by the MIDI test: counts the memory
// allocations made inside JACK's process callback (the host's and the
// plug-in's work in each period), which must be none. It wraps the process
// callback the client registers so that a thread-local flag marks the
// callback's extent, and counts the allocations made while the flag is up
// (operator new comes through malloc). At exit it writes "periods N
// allocations M" to the file named by MORVANE_ALLOC_WATCH_OUT.
#include <dlfcn.h>
#include <jack/jack.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#define WATCH_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

// Initial-exec: reading it must not allocate, which the general model may
// do on a thread's first access.
thread_local bool tInCallback __attribute__((tls_model("initial-exec"))) = false;
std::atomic<unsigned long> gAllocations{0};
std::atomic<unsigned long> gPeriods{0};
JackProcessCallback gCallback = nullptr;
void* gArgument = nullptr;

void countOne() {
    if (tInCallback) gAllocations.fetch_add(1);
}

int watchedCallback(jack_nframes_t frames, void*) {
    tInCallback = true;
    const int result = gCallback(frames, gArgument);
    tInCallback = false;
    gPeriods.fetch_add(1);
    return result;
}

__attribute__((destructor)) void report() {
    const char* path = std::getenv("MORVANE_ALLOC_WATCH_OUT");
    if (path == nullptr) return;
    if (std::FILE* out = std::fopen(path, "w")) {
        std::fprintf(out, "periods %lu allocations %lu\n", gPeriods.load(), gAllocations.load());
        std::fclose(out);
    }
}

}  // namespace

WATCH_EXPORT void* malloc(std::size_t size) {
    countOne();
    return __libc_malloc(size);
}

WATCH_EXPORT void* calloc(std::size_t count, std::size_t size) {
    countOne();
    return __libc_calloc(count, size);
}

WATCH_EXPORT void* realloc(void* pointer, std::size_t size) {
    countOne();
    return __libc_realloc(pointer, size);
}

WATCH_EXPORT void* aligned_alloc(std::size_t alignment, std::size_t size) {
    countOne();
    return __libc_memalign(alignment, size);
}

WATCH_EXPORT int posix_memalign(void** pointer, std::size_t alignment, std::size_t size) {
    countOne();
    *pointer = __libc_memalign(alignment, size);
    return *pointer != nullptr ? 0 : ENOMEM;
}

WATCH_EXPORT int jack_set_process_callback(jack_client_t* client, JackProcessCallback callback,
                                           void* argument) {
    using Real = int (*)(jack_client_t*, JackProcessCallback, void*);
    Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "jack_set_process_callback"));
    gCallback = callback;
    gArgument = argument;
    return real(client, &watchedCallback, nullptr);
}
