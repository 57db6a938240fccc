// Preloaded into the game by the frame-statistics check: records the moment of every buffer swap, from outside the
// game's own bookkeeping, one line of monotonic seconds per swap in $REEFDIVE_SWAP_LOG.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using SwapFn = void (*)(void*);

std::FILE* logFile() {
    static std::FILE* f = [] {
        const char* path = std::getenv("REEFDIVE_SWAP_LOG");
        return path ? std::fopen(path, "w") : nullptr;
    }();
    return f;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void SDL_GL_SwapWindow(void* window) {
    static SwapFn real = reinterpret_cast<SwapFn>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (real) real(window);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (std::FILE* f = logFile()) {
        std::fprintf(f, "%lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
        std::fflush(f);
    }
}
