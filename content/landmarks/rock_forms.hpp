#pragma once
// Rough, flat-shaded rock forms for the sites' landmarks: a tube of rock along a path, its surface pushed in and
// out by noise, coloured per face from bare rock, dark hollows and patches of encrusting life. Both landmark kinds
// of the volcanic site and the drop-off are built from these.
#include <span>
#include <vector>

#include "content/shapes/low_poly_builder.hpp"

namespace dive {

enum class LandmarkDetail { Near, Far };

struct RockSkin {
    Color rock = Color::hex(0x3a3634);   // the bare rock
    Color dark = Color::hex(0x1c1a19);   // hollows and cracks
    std::vector<Color> crust;            // encrusting life, one colour per patch (empty: bare rock)
    float crustShare = 0.0f;             // about how much of the surface it covers, 0..1
};

// A closed tube of rock along `path` (two points or more; resampled every `ringSpacing` units), `radii` one per
// path point, `sides` faces round. `roughness` is how far the surface strays from the tube, as a share of the
// radius. Ends are closed by a cone (a short one where `capStart` / `capEnd` is false, for ends sunk in the
// seabed). Adds 2 x sides x (rings - 1) + 2 x sides triangles, every one facing outward.
void addRockTube(LowPolyBuilder& b, std::span<const Vec3> path, std::span<const float> radii, int sides,
                 float ringSpacing, float roughness, float seed, const RockSkin& skin);

}  // namespace dive
