#include "platform/audio/alsa_quiet.hpp"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#define REEFDIVE_ALSA 1
#endif

namespace dive {

namespace {

std::mutex g_mutex;
std::string g_last;

#ifdef REEFDIVE_ALSA
// ALSA's error handler type; it may be called from SDL's audio thread too.
using AlsaHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetHandler = int (*)(AlsaHandler);

void keepMessage(const char*, int, const char*, int, const char* fmt, ...) {
    char buf[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    std::lock_guard lock(g_mutex);
    g_last = buf;
}
#endif

}  // namespace

void quietAlsa() {
#ifdef REEFDIVE_ALSA
    static const bool done = [] {
        // The same library SDL loads for its ALSA driver; kept loaded so the handler stays in place.
        void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return false;
        auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"));
        if (set) set(&keepMessage);
        return set != nullptr;
    }();
    (void)done;
#endif
}

std::string takeAlsaMessage() {
    std::lock_guard lock(g_mutex);
    std::string out;
    out.swap(g_last);
    return out;
}

}  // namespace dive
