#pragma once
// Collision layers and the masks that queries take. A collider's layer is its scene object's layer (0..31).
#include <cstdint>

namespace dive {

inline constexpr int kLayerCount = 32;
// Objects on this layer are skipped by queries that use the default mask (helpers the player never aims at).
inline constexpr int kIgnoreRaysLayer = 2;
inline constexpr int kAllLayers = -1;
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaysLayer);

constexpr int layerBit(int layer) {
    return static_cast<int>(1u << static_cast<unsigned>(layer));
}

// Whether a query reports trigger colliders. The default is to report them, as most game code expects; code
// that must look through water volumes and other triggers asks for Ignore (or filters by tag itself).
enum class QueryTriggers { Collide, Ignore };

}  // namespace dive
