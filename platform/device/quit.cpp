#include <atomic>

#include "platform/device/device.hpp"

namespace dive {
namespace {
// Lock-free, so a SIGINT/SIGTERM handler may call quit() too.
std::atomic<bool> g_quit{false};
static_assert(std::atomic<bool>::is_always_lock_free);
}  // namespace

void Device::quit() { g_quit.store(true, std::memory_order_relaxed); }
bool Device::quitRequested() { return g_quit.load(std::memory_order_relaxed); }
void Device::clearQuitRequest() { g_quit.store(false, std::memory_order_relaxed); }

}  // namespace dive
