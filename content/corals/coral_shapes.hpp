#pragma once
// One builder per species (see coral_species.hpp). Each draws its shape from `rng` the same way at both levels of
// detail, so a variant's low mesh is the same coral with fewer faces.
#include "content/shapes/low_poly_builder.hpp"
#include "content/corals/coral_species.hpp"
#include "platform/math/random.hpp"

namespace dive::corals {

void staghorn(LowPolyBuilder& b, Rng& rng, CoralDetail d);
void tableCoral(LowPolyBuilder& b, Rng& rng, CoralDetail d, int variant);
void brainCoral(LowPolyBuilder& b, Rng& rng, CoralDetail d);
void seaFan(LowPolyBuilder& b, Rng& rng, CoralDetail d);
void tubeSponge(LowPolyBuilder& b, Rng& rng, CoralDetail d, int variant);
void barrelSponge(LowPolyBuilder& b, Rng& rng, CoralDetail d);
void anemone(LowPolyBuilder& b, Rng& rng, CoralDetail d);
void softCoral(LowPolyBuilder& b, Rng& rng, CoralDetail d);
void seaGrass(LowPolyBuilder& b, Rng& rng, CoralDetail d);
void starfish(LowPolyBuilder& b, Rng& rng, CoralDetail d);
void urchin(LowPolyBuilder& b, Rng& rng, CoralDetail d);

// A direction tilted from straight up by `tilt` degrees toward the heading `heading` (degrees about y).
Vec3 tiltedUp(float tilt, float heading);

}  // namespace dive::corals
