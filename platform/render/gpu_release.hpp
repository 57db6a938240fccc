#pragma once
// CPU-side meshes and textures die wherever the game drops them; the GPU copies are freed by the backend on
// the render thread. The destructors leave their ids here and the backend collects them once a frame.
#include <cstdint>
#include <vector>

namespace dive {

enum class GpuResourceKind : uint8_t { Mesh, Texture };

void queueGpuRelease(GpuResourceKind kind, uint32_t id);
// Hands over (and forgets) every id released since the last call.
std::vector<uint32_t> takeGpuReleases(GpuResourceKind kind);

}  // namespace dive
