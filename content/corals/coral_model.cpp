/*
 * Turns a scene's coral into a drawn one: created() takes the next number from one shared counter,
 * hashes it into a variant and a tint, and fills a new MeshRenderer from the shared meshes and
 * material. The fields named in visit() have to be set before created() runs, since it reads them
 * there and nowhere later. The counter follows creation order, so creating the same corals in
 * another order gives them other looks.
 */
#include "content/corals/coral_model.hpp"

#include <cstdint>

#include "content/corals/coral_library.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

REEFDIVE_COMPONENT(CoralModel);

namespace {
// Unsigned overflow wraps, so equal inputs give equal hashes. The salt keeps one coral's draws
// apart: 1 for the variant, 2 for the colours, 3 for the brightness.
uint32_t mix(uint32_t n, uint32_t salt) {
    uint32_t h = n * 0x9e3779b1u ^ salt * 0x85ebca77u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}
float unit(uint32_t h) { return static_cast<float>(h & 0xffffu) / 65535.0f; }
uint32_t nextCoral = 0;
}  // namespace

void CoralModel::visit(Fields& f) {
    f.enumField("species", species, kCoralSpeciesNames);
    f("variant", variant);
    f("palette", palette);
}

int CoralModel::variantOf(uint32_t n, int v) {
    if (v >= 0) return std::min(v, kCoralVariants - 1);
    return static_cast<int>(mix(n, 1) % kCoralVariants);
}

Color CoralModel::tintOf(CoralSpecies s, uint32_t n) { return tintOf(coralPalette(s), n); }

Color CoralModel::tintOf(std::span<const Color> palette, uint32_t n) {
    // The palette must hold a colour, because its size is the divisor; created() turns to the
    // species' palette when the field is empty.
    const uint32_t h = mix(n, 2);
    const Color a = palette[h % palette.size()], b = palette[(h >> 8) % palette.size()];
    // Mostly one palette colour, sometimes halfway to another, and a little lighter or darker.
    const Color mixed = Color::lerp(a, b, unit(h >> 16) < 0.7f ? 0.0f : 0.5f);
    const float light = 0.85f + 0.3f * unit(mix(n, 3));
    return {std::min(mixed.r * light, 1.0f), std::min(mixed.g * light, 1.0f), std::min(mixed.b * light, 1.0f), 1.0f};
}

void CoralModel::created() {
    const uint32_t n = nextCoral++;
    auto* r = object().addComponent<MeshRenderer>();
    const CoralMeshSet& meshes = coralMeshes(species, variantOf(n, variant));
    r->mesh = meshes.full;
    r->lods = {{meshes.low, kLowDetailFrom}};
    r->drawDistance = kDrawDistance;
    r->shrinksOut = true;  // into the sand at the reef's edge, not a dotted ghost of itself
    r->material = coralMaterial(species);
    r->color = palette.empty() ? tintOf(species, n) : tintOf(palette, n);
    // Small things on the sand cast no shadow worth its pass.
    r->castShadows = species != CoralSpecies::Starfish && species != CoralSpecies::Urchin &&
                     species != CoralSpecies::SeaGrass && species != CoralSpecies::Anemone;
}

}  // namespace dive
