#pragma once
// A coral of the reef: puts the species' shared mesh and material on its object when created, in a tint of the
// species' palette, so that neighbours differ. Variant and tint come from a hash of the coral's number in the run,
// not from the engine's random numbers, whose sequence belongs to the coral field's placement; a run with a fixed
// seed grows the same reef in the same colours.
//
// Scene fields: "species" (a name of kCoralSpeciesNames), "variant" (0 .. kCoralVariants - 1, or -1 for one picked
// by the hash like the tint), "palette" (a site's own colours for the species, picked from as the species' own
// are; empty: the species' palette).
#include <cstdint>
#include <span>
#include <vector>

#include "content/corals/coral_species.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class MeshRenderer;

class CoralModel : public Component {
public:
    CoralSpecies species = CoralSpecies::Staghorn;
    int variant = -1;
    std::vector<Color> palette;

    // Metres from the camera where a coral turns to its low mesh, and beyond which the fog has it all.
    static constexpr float kLowDetailFrom = 16.0f;
    static constexpr float kDrawDistance = 70.0f;

    void visit(Fields& f) override;
    void created() override;

    // The variant and tint of the coral with number `n` (variant as given when it is 0 or more).
    static int variantOf(uint32_t n, int variant);
    static Color tintOf(CoralSpecies species, uint32_t n);
    static Color tintOf(std::span<const Color> palette, uint32_t n);
};

}  // namespace dive
