#include "platform/render/null_backend.hpp"

#include "platform/render/frame_plan.hpp"
#include "platform/render/gpu_release.hpp"

namespace dive {

std::string NullBackend::describe() const {
    return "null (no GPU), " + std::to_string(size_.width) + "x" + std::to_string(size_.height);
}

void NullBackend::execute(const FramePlan&) {
    // Nothing holds GPU copies, but the release queues must not grow without bound in long headless runs.
    takeGpuReleases(GpuResourceKind::Mesh);
    takeGpuReleases(GpuResourceKind::Texture);
    ++frames_;
}

}  // namespace dive
