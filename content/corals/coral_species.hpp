#pragma once
// The reef's species: hard corals, sponges, soft corals and sea grass, with starfish and urchins as dressing.
// Each species comes in a few seeded variants and two levels of detail; every clone of one variant shares one mesh
// per level and one material per species, so the renderer draws them instanced.
//
// Triangles per variant, full / low detail (sizes at scale 1, in metres, width x height):
//   Staghorn      branching antlers                  0.7-1.0 x 0.85   full 252       low 75
//   TableCoral    a plate on a short stalk           1.6 x 0.5        full 140-280   low 62-124
//   BrainCoral    a grooved dome                     0.9-1.0 x 0.3    full 234       low 63
//   SeaFan        a flat lace fan                    1.4 x 1.3        full 200       low 42
//   TubeSponge    a clump of open tubes              0.65-0.85 x 1.0  full 189-252   low 84-112
//   BarrelSponge  a fluted barrel                    0.85-1.1 x 0.95  full 220       low 88
//   Anemone       a column with swaying tentacles    0.75 x 0.37      full 294       low 102
//   SoftCoral     a swaying tree with polyp puffs    0.55 x 0.8       full 260       low 104
//   SeaGrass      a clump of swaying blades          0.9 x 0.8        full 128       low 32
//   Starfish      five arms on the sand              0.25 x 0.04      full 30        low 10
//   Urchin        a spiny ball                       0.44 x 0.26      full 266       low 110
// (tests/content/corals checks that no variant passes 300 at full detail and that low detail is at most half.)
#include <array>
#include <span>

#include "platform/math/color.hpp"

namespace dive {

enum class CoralSpecies {
    Staghorn, TableCoral, BrainCoral, SeaFan, TubeSponge, BarrelSponge, Anemone, SoftCoral, SeaGrass, Starfish, Urchin,
    Count
};
inline constexpr const char* kCoralSpeciesNames[] = {"Staghorn",     "TableCoral", "BrainCoral", "SeaFan",
                                                     "TubeSponge",   "BarrelSponge", "Anemone", "SoftCoral",
                                                     "SeaGrass",     "Starfish",   "Urchin"};
static_assert(std::size(kCoralSpeciesNames) == static_cast<size_t>(CoralSpecies::Count));
inline constexpr int kCoralSpeciesCount = static_cast<int>(CoralSpecies::Count);

inline constexpr int kCoralVariants = 3;
enum class CoralDetail { Full, Low };
inline constexpr int kCoralFullTriangleLimit = 300;

// Whether the species moves with the water (see coralSway in coral_library.hpp).
bool coralSways(CoralSpecies s);
// The tints a clone of the species may take; the mesh's own colours carry the pattern.
std::span<const Color> coralPalette(CoralSpecies s);

}  // namespace dive
