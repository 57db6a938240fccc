#include "content/corals/coral_library.hpp"

#include <array>
#include <cmath>
#include <string>

#include "content/corals/coral_shapes.hpp"
#include "platform/math/noise.hpp"
#include "platform/math/scalar.hpp"

namespace dive {

namespace {
constexpr Color kPalettes[][4] = {
    // Staghorn: tan, violet, blue-tipped grey, ochre.
    {Color::hex(0xc9a47a), Color::hex(0x9d7fb8), Color::hex(0x8fa6c4), Color::hex(0xc7a24e)},
    // Table coral: olive, blue-grey, fawn, teal.
    {Color::hex(0x9aa77a), Color::hex(0x8e9fb0), Color::hex(0xb8a07e), Color::hex(0x6fa59a)},
    // Brain coral: green-ochre, brown, lime, rose.
    {Color::hex(0xb7b36a), Color::hex(0xa5815a), Color::hex(0xa9c46a), Color::hex(0xc48d84)},
    // Sea fan: violet, rose red, orange, yellow; light ones, since a thin lace of a deep red goes black a few
    // metres down.
    {Color::hex(0xa677d0), Color::hex(0xe0607a), Color::hex(0xf0984a), Color::hex(0xf0d462)},
    // Tube sponge: yellow, lavender, orange, azure.
    {Color::hex(0xe8c440), Color::hex(0xa98ad6), Color::hex(0xe88a3a), Color::hex(0x5fa7d9)},
    // Barrel sponge: rust, brown-red, sienna, dusky pink.
    {Color::hex(0xa55a3e), Color::hex(0x8c4a3a), Color::hex(0xb8764a), Color::hex(0xb07a78)},
    // Anemone: pink, green, magenta, cream.
    {Color::hex(0xf08fb0), Color::hex(0x8ed27a), Color::hex(0xd060c0), Color::hex(0xf2e2b0)},
    // Soft coral: pink, red, orange, white.
    {Color::hex(0xf27aa0), Color::hex(0xe0484e), Color::hex(0xf2a04a), Color::hex(0xf0eae0)},
    // Sea grass: greens.
    {Color::hex(0x8fbf5a), Color::hex(0x6ea84a), Color::hex(0xa6b85a), Color::hex(0x7fb070)},
    // Starfish: orange, red, blue, purple.
    {Color::hex(0xf08a30), Color::hex(0xd8402e), Color::hex(0x4a7fe0), Color::hex(0x9a5ac0)},
    // Urchin: black-violet, deep purple, dark red, black.
    {Color::hex(0x3a2a48), Color::hex(0x4e2a5e), Color::hex(0x5a2a30), Color::hex(0x2a2a30)},
};
static_assert(std::size(kPalettes) == static_cast<size_t>(kCoralSpeciesCount));

struct Cache {
    std::array<std::array<CoralMeshSet, kCoralVariants>, kCoralSpeciesCount> meshes;
    std::array<MaterialPtr, kCoralSpeciesCount> materials;
    TexturePtr brain, fan, pores;
};
// Kept to the end of the process and never destroyed: meshes and textures must not be released after the
// renderer's own statics are gone.
Cache& theCache() {
    static auto* c = new Cache();
    return *c;
}

uint64_t variantSeed(CoralSpecies s, int variant) {
    return 0x5eedc0ffeeull + static_cast<uint64_t>(s) * 1009u + static_cast<uint64_t>(variant) * 7919u;
}

// Brain coral grooves: the contour lines of a noise field meander like the coral's valleys. A top-down map, so it
// needs no seam.
TexturePtr brainTexture() {
    constexpr int n = 128;
    auto t = std::make_shared<Texture>(n, n, "coral brain grooves");
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
            // Two sets of noise contours cross into a maze of valleys, as on the coral.
            const float warp = 0.6f * perlinNoise(u * 2.0f + 7.0f, v * 2.0f);
            const float n1 = perlinNoise(u * 7.0f + warp + 11.0f, v * 7.0f + 5.0f);
            const float n2 = perlinNoise(u * 6.0f + 3.0f, v * 6.0f + warp + 1.0f);
            const float line = std::min(std::fabs(std::sin(n1 * 2.0f * kPi * 2.0f)), std::fabs(std::sin(n2 * 2.0f * kPi * 2.0f)));
            const float valley = scalar::smoothStep(0.0f, 1.0f, (line - 0.08f) / 0.3f);
            const float g = 0.42f + 0.58f * valley;
            t->setPixel(x, y, Color{g, g * 0.97f, g * 0.9f, 1});
        }
    t->markChanged();
    return t;
}

// The sea fan's lace: threads along the fan's rays and across them, warped so no two holes match.
TexturePtr fanTexture() {
    constexpr int n = 128;
    auto t = std::make_shared<Texture>(n, n, "coral fan lace");
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
            const float warp = (perlinNoise(u * 5.0f, v * 5.0f) - 0.5f) * 1.4f;
            const float rays = std::fabs(std::sin((u * 22.0f + warp) * kPi));
            const float rungs = std::fabs(std::sin((v * 16.0f + warp * 1.5f + u * 3.0f) * kPi));
            const float thread = std::max(1.0f - scalar::smoothStep(0.0f, 1.0f, rays / 0.35f),
                                          1.0f - scalar::smoothStep(0.0f, 1.0f, rungs / 0.3f));
            // The holes between threads are light through the lace, not a dark backing.
            const float g = 0.6f + 0.4f * thread;
            t->setPixel(x, y, Color{g, g, g, 1});
        }
    t->markChanged();
    return t;
}

// Sponges: a speckle of pores.
TexturePtr poreTexture() {
    constexpr int n = 64;
    auto t = std::make_shared<Texture>(n, n, "coral sponge pores");
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
            // Periodic in u (round the sponge) by sampling noise on a circle.
            const float a = u * 2.0f * kPi;
            const float p = perlinNoise(std::cos(a) * 9.0f + 20.0f, std::sin(a) * 9.0f + v * 24.0f);
            const float g = p > 0.66f ? 0.5f : 0.8f + 0.2f * p;
            t->setPixel(x, y, Color{g, g, g, 1});
        }
    t->markChanged();
    return t;
}
}  // namespace

bool coralSways(CoralSpecies s) {
    switch (s) {
        case CoralSpecies::SeaFan:
        case CoralSpecies::Anemone:
        case CoralSpecies::SoftCoral:
        case CoralSpecies::SeaGrass: return true;
        default: return false;
    }
}

std::span<const Color> coralPalette(CoralSpecies s) { return kPalettes[static_cast<int>(s)]; }

CoralSway coralSway(CoralSpecies s) {
    switch (s) {
        case CoralSpecies::SeaFan: return {0.06f, 1.3f};
        case CoralSpecies::Anemone: return {0.05f, 0.35f};
        case CoralSpecies::SoftCoral: return {0.04f, 0.8f};
        case CoralSpecies::SeaGrass: return {0.12f, 0.8f};
        default: return {};
    }
}

MeshPtr buildCoralMesh(CoralSpecies s, int variant, CoralDetail detail) {
    variant = std::clamp(variant, 0, kCoralVariants - 1);
    Rng rng(variantSeed(s, variant));
    LowPolyBuilder b;
    using namespace corals;
    switch (s) {
        case CoralSpecies::Staghorn: staghorn(b, rng, detail); break;
        case CoralSpecies::TableCoral: tableCoral(b, rng, detail, variant); break;
        case CoralSpecies::BrainCoral: brainCoral(b, rng, detail); break;
        case CoralSpecies::SeaFan: seaFan(b, rng, detail); break;
        case CoralSpecies::TubeSponge: tubeSponge(b, rng, detail, variant); break;
        case CoralSpecies::BarrelSponge: barrelSponge(b, rng, detail); break;
        case CoralSpecies::Anemone: anemone(b, rng, detail); break;
        case CoralSpecies::SoftCoral: softCoral(b, rng, detail); break;
        case CoralSpecies::SeaGrass: seaGrass(b, rng, detail); break;
        case CoralSpecies::Starfish: starfish(b, rng, detail); break;
        case CoralSpecies::Urchin: urchin(b, rng, detail); break;
        case CoralSpecies::Count: break;
    }
    return b.build(std::string("coral ") + kCoralSpeciesNames[static_cast<int>(s)] + " " + std::to_string(variant) +
                   (detail == CoralDetail::Full ? " full" : " low"));
}

const CoralMeshSet& coralMeshes(CoralSpecies s, int variant) {
    auto& cache = theCache().meshes;
    const int si = std::clamp(static_cast<int>(s), 0, kCoralSpeciesCount - 1);
    variant = std::clamp(variant, 0, kCoralVariants - 1);
    CoralMeshSet& set = cache[static_cast<size_t>(si)][static_cast<size_t>(variant)];
    if (!set.full) {
        set.full = buildCoralMesh(static_cast<CoralSpecies>(si), variant, CoralDetail::Full);
        set.low = buildCoralMesh(static_cast<CoralSpecies>(si), variant, CoralDetail::Low);
        // The renderer culls every level by the full mesh's box; coarser rings and branches may reach past it.
        Bounds b = set.full->bounds();
        b.encapsulate(set.low->bounds());
        set.full->setBounds(b);
    }
    return set;
}

const MaterialPtr& coralMaterial(CoralSpecies s) {
    Cache& all = theCache();
    auto& cache = all.materials;
    const int si = std::clamp(static_cast<int>(s), 0, kCoralSpeciesCount - 1);
    MaterialPtr& m = cache[static_cast<size_t>(si)];
    if (m) return m;
    const auto species = static_cast<CoralSpecies>(si);
    // Corals the water moves sway in their own shader; the rest stand still in the plain lit one.
    m = std::make_shared<Material>(coralSways(species) ? "Coral" : "Lit");
    m->name = std::string("coral ") + kCoralSpeciesNames[si];
    if (coralSways(species)) {
        const CoralSway sway = coralSway(species);
        m->setFloat("_SwayReach", sway.reach);
        m->setFloat("_SwayHeight", sway.height);
    }
    if (species == CoralSpecies::SeaFan || species == CoralSpecies::SeaGrass) {
        m->cull = CullMode::Off;
        // A single sheet seen from its shaded side would go black; the sun shows through the lace and the blades.
        m->setFloat("_Translucency", 0.7f);
    }
    if (species == CoralSpecies::BrainCoral) {
        if (!all.brain) all.brain = brainTexture();
        m->setMainTexture(all.brain);
    } else if (species == CoralSpecies::SeaFan) {
        if (!all.fan) all.fan = fanTexture();
        m->setMainTexture(all.fan);
    } else if (species == CoralSpecies::TubeSponge || species == CoralSpecies::BarrelSponge) {
        if (!all.pores) all.pores = poreTexture();
        m->setMainTexture(all.pores);
    }
    return m;
}

void prepareCorals() {
    for (int s = 0; s < kCoralSpeciesCount; ++s) {
        coralMaterial(static_cast<CoralSpecies>(s));
        for (int v = 0; v < kCoralVariants; ++v) coralMeshes(static_cast<CoralSpecies>(s), v);
    }
}

}  // namespace dive
