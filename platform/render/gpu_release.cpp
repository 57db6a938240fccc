#include "platform/render/gpu_release.hpp"

#include <mutex>

namespace dive {

namespace {
struct Queues {
    std::mutex lock;  // a worker thread may drop the last reference to a mesh
    std::vector<uint32_t> ids[2];
};
Queues& theQueues() {
    static Queues q;
    return q;
}
}  // namespace

void queueGpuRelease(GpuResourceKind kind, uint32_t id) {
    Queues& q = theQueues();
    std::lock_guard<std::mutex> guard(q.lock);
    q.ids[static_cast<int>(kind)].push_back(id);
}

std::vector<uint32_t> takeGpuReleases(GpuResourceKind kind) {
    Queues& q = theQueues();
    std::lock_guard<std::mutex> guard(q.lock);
    std::vector<uint32_t> out;
    out.swap(q.ids[static_cast<int>(kind)]);
    return out;
}

}  // namespace dive
