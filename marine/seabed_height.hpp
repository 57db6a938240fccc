#pragma once
// Where the sand is: the height of the site's seabed under a point, for things that stand on it or keep above it.
#include <optional>

namespace dive {
// The dive site's generated seabed under (x, z) when there is one and it covers the point; otherwise the first
// solid, bodiless collider a ray straight down from high above finds; nothing when there is neither.
std::optional<float> seabedHeightAt(float x, float z);
// The generated seabed alone: cheap enough for every fish every frame, and nothing where there is none.
std::optional<float> terrainHeightAt(float x, float z);
}  // namespace dive
