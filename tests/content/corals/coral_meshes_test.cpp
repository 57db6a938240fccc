// The reef's generated corals: every species and variant is a sound, low-poly mesh facing outward, sized like the
// real thing and opaque; clones share one mesh and material per variant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/corals/coral_library.hpp"
#include "content/corals/coral_model.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"

namespace dive {
namespace {

struct Built {
    CoralSpecies species;
    int variant;
    MeshPtr full, low;
};

std::vector<Built> everyVariant() {
    std::vector<Built> all;
    for (int s = 0; s < kCoralSpeciesCount; ++s)
        for (int v = 0; v < kCoralVariants; ++v) {
            auto sp = static_cast<CoralSpecies>(s);
            all.push_back({sp, v, buildCoralMesh(sp, v, CoralDetail::Full), buildCoralMesh(sp, v, CoralDetail::Low)});
        }
    return all;
}

std::string label(const Built& b) { return std::string(kCoralSpeciesNames[static_cast<int>(b.species)]) + " " + std::to_string(b.variant); }

TEST(CoralMeshes, EveryVariantIsSoundLowPolyAndHalvedAtLowDetail) {
    for (const Built& b : everyVariant()) {
        SCOPED_TRACE(label(b));
        for (const MeshPtr& m : {b.full, b.low}) {
            EXPECT_EQ(m->validate(), "");
            EXPECT_GT(m->triangleCount(), 0);
            EXPECT_EQ(m->colors().size(), m->positions().size());
        }
        EXPECT_LE(b.full->triangleCount(), kCoralFullTriangleLimit);
        EXPECT_LE(b.low->triangleCount() * 2, b.full->triangleCount() + 2);
        // The renderer culls both levels by the full mesh's box: a low mesh sticking out would vanish too soon.
        const CoralMeshSet& cached = coralMeshes(b.species, b.variant);
        Bounds outer = cached.full->bounds();
        outer.expand(1e-4f);  // the box is kept as centre and extents, which round
        EXPECT_TRUE(outer.contains(cached.low->bounds().min()) && outer.contains(cached.low->bounds().max()));
    }
}

TEST(CoralMeshes, FacesAreWoundTheWayTheirNormalsPoint) {
    // The renderer culls back faces by the clockwise rule; a face wound against its normals would vanish from the
    // side it is lit on. Single sheets (fans, blades) are drawn from both sides and only need to agree with
    // themselves, which the same check covers.
    for (const Built& b : everyVariant()) {
        SCOPED_TRACE(label(b));
        Mesh m = *b.full;
        const auto& p = m.positions();
        const auto& n = m.normals();
        const auto& t = m.triangles();
        int against = 0;
        for (size_t i = 0; i < t.size(); i += 3) {
            // Clockwise seen from the front in a left-handed frame: the front normal is (b - a) x (c - a).
            Vec3 face = Vec3::cross(p[t[i + 1]] - p[t[i]], p[t[i + 2]] - p[t[i]]);
            Vec3 avg = n[t[i]] + n[t[i + 1]] + n[t[i + 2]];
            if (Vec3::dot(face, avg) < 0.0f) ++against;
        }
        // A few faces at sharp lips may lean against their smoothed normals; whole shells may not.
        EXPECT_LE(against, m.triangleCount() / 20);
    }
}

TEST(CoralMeshes, SizesAreThoseOfRealCoralsAndTheyStandOnTheirOrigin) {
    struct Size {
        CoralSpecies species;
        float minHeight, maxHeight, maxWidth;
    };
    const Size sizes[] = {
        {CoralSpecies::Staghorn, 0.4f, 1.1f, 2.0f},     {CoralSpecies::TableCoral, 0.25f, 0.75f, 2.0f},
        {CoralSpecies::BrainCoral, 0.2f, 0.45f, 1.1f},  {CoralSpecies::SeaFan, 0.9f, 1.6f, 2.4f},
        {CoralSpecies::TubeSponge, 0.4f, 1.2f, 0.9f},   {CoralSpecies::BarrelSponge, 0.8f, 1.2f, 1.3f},
        {CoralSpecies::Anemone, 0.15f, 0.5f, 1.1f},     {CoralSpecies::SoftCoral, 0.35f, 0.95f, 1.0f},
        {CoralSpecies::SeaGrass, 0.3f, 1.0f, 1.2f},     {CoralSpecies::Starfish, 0.02f, 0.08f, 0.35f},
        {CoralSpecies::Urchin, 0.1f, 0.35f, 0.45f},
    };
    static_assert(std::size(sizes) == static_cast<size_t>(kCoralSpeciesCount));
    for (const Size& s : sizes)
        for (int v = 0; v < kCoralVariants; ++v) {
            SCOPED_TRACE(std::string(kCoralSpeciesNames[static_cast<int>(s.species)]) + " " + std::to_string(v));
            const Bounds bb = coralMeshes(s.species, v).full->bounds();
            EXPECT_GE(bb.max().y, s.minHeight);
            EXPECT_LE(bb.max().y, s.maxHeight);
            EXPECT_LE(std::max(bb.size().x, bb.size().z), s.maxWidth);
            // Rooted at the origin: nothing hangs more than a few centimetres into the sand.
            EXPECT_GE(bb.min().y, -0.06f);
            EXPECT_LT(std::fabs(bb.center.x), 0.5f);
            EXPECT_LT(std::fabs(bb.center.z), 0.5f);
        }
}

TEST(CoralMeshes, EveryVertexIsOpaque) {
    // The frame's alpha reaches screenshots and the browser's page compositing: a coral drawn with alpha 0 would be
    // a hole there, even though the opaque pass ignores it on screen.
    for (const Built& b : everyVariant()) {
        SCOPED_TRACE(label(b));
        for (const MeshPtr& m : {b.full, b.low})
            for (const Color& c : m->colors()) ASSERT_EQ(c.a, 1.0f);
    }
}

TEST(CoralMeshes, TheBrainCoralsGroovesKeepTheirShapeDownTheDomesSides) {
    // How much each face of the dome above the sand stretches the texture one way against the other (the ratio
    // of the two singular values of its map from surface to uv). A map from straight above squeezes the steep
    // sides into a thin ring of the texture, so the grooves there run out into long streaks, most visible on a
    // dome tilted toward a slope.
    for (int v = 0; v < kCoralVariants; ++v)
        for (CoralDetail d : {CoralDetail::Full, CoralDetail::Low}) {
            SCOPED_TRACE(std::to_string(v) + (d == CoralDetail::Full ? " full" : " low"));
            const MeshPtr m = buildCoralMesh(CoralSpecies::BrainCoral, v, d);
            const auto& p = m->positions();
            const auto& uv = m->uv();
            const auto& t = m->triangles();
            float worst = 0.0f;
            int faces = 0;
            for (size_t i = 0; i + 2 < t.size(); i += 3) {
                const Vec3 a = p[t[i]], b = p[t[i + 1]], c = p[t[i + 2]];
                if (std::min({a.y, b.y, c.y}) < 0.0f) continue;  // the skirt sunk into the sand
                const Vec3 n = Vec3::cross(b - a, c - a);
                if (n.length() < 1e-7f) continue;
                const Vec3 e1 = (b - a).normalized(), e2 = Vec3::cross(n.normalized(), e1);
                // The face in its own plane: b at (pb, 0), c at (pc1, pc2).
                const float pb = Vec3::dot(b - a, e1), pc1 = Vec3::dot(c - a, e1), pc2 = Vec3::dot(c - a, e2);
                const Vec2 ub = uv[t[i + 1]] - uv[t[i]], uc = uv[t[i + 2]] - uv[t[i]];
                // J maps the plane's (1, 0) and (0, 1) to uv.
                const Vec2 j1 = ub * (1.0f / pb), j2 = (uc - j1 * pc1) * (1.0f / pc2);
                const float e = j1.x * j1.x + j1.y * j1.y, f = j1.x * j2.x + j1.y * j2.y, g = j2.x * j2.x + j2.y * j2.y;
                const float root = std::sqrt(std::max(0.0f, (e - g) * (e - g) + 4.0f * f * f));
                const float big = std::sqrt(0.5f * (e + g + root)), small = std::sqrt(std::max(0.0f, 0.5f * (e + g - root)));
                ASSERT_GT(small, 0.0f) << "a face the texture collapses to a line";
                worst = std::max(worst, big / small);
                ++faces;
            }
            ASSERT_GT(faces, 10);
            EXPECT_LT(worst, 2.0f);
        }
}

TEST(CoralMeshes, VariantsDifferAndTheCacheSharesOneMeshPerVariantAndOneMaterialPerSpecies) {
    for (int s = 0; s < kCoralSpeciesCount; ++s) {
        auto sp = static_cast<CoralSpecies>(s);
        SCOPED_TRACE(kCoralSpeciesNames[s]);
        EXPECT_EQ(coralMeshes(sp, 1).full, coralMeshes(sp, 1).full);
        EXPECT_NE(coralMeshes(sp, 0).full, coralMeshes(sp, 1).full);
        EXPECT_NE(coralMeshes(sp, 0).full->positions(), coralMeshes(sp, 2).full->positions());
        EXPECT_EQ(coralMaterial(sp), coralMaterial(sp));
        // Out-of-range variants are clamped, not a crash.
        EXPECT_EQ(coralMeshes(sp, 99).full, coralMeshes(sp, kCoralVariants - 1).full);
    }
}

TEST(CoralModelTint, NeighboursDifferButOneNumberAlwaysGivesTheSameCoral) {
    EXPECT_EQ(CoralModel::tintOf(CoralSpecies::Staghorn, 7), CoralModel::tintOf(CoralSpecies::Staghorn, 7));
    int distinct = 0, variants[kCoralVariants] = {};
    Color last = CoralModel::tintOf(CoralSpecies::Staghorn, 0);
    for (uint32_t i = 1; i < 60; ++i) {
        Color c = CoralModel::tintOf(CoralSpecies::Staghorn, i);
        if (!(c == last)) ++distinct;
        last = c;
        ++variants[CoralModel::variantOf(i, -1)];
    }
    EXPECT_GT(distinct, 40);
    for (int v : variants) EXPECT_GT(v, 5);
    EXPECT_EQ(CoralModel::variantOf(5, 1), 1);
}

TEST(CoralModelTint, ASitesPaletteTakesThePlaceOfTheSpeciesOwn) {
    // Pure red and pure blue: every tint is one of them, or halfway, a little lighter or darker; never green.
    const std::vector<Color> palette = {Color::hex(0xff0000), Color::hex(0x0000ff)};
    bool red = false, blue = false;
    for (uint32_t i = 0; i < 60; ++i) {
        const Color c = CoralModel::tintOf(palette, i);
        EXPECT_EQ(c.g, 0.0f);
        red |= c.b == 0.0f;
        blue |= c.r == 0.0f;
    }
    EXPECT_TRUE(red && blue);
    // Through a scene object: the field reaches the renderer's tint.
    Engine::get().reset();
    SceneObject* o = createObject("Coral");
    o->setActive(false);
    auto* m = o->addComponent<CoralModel>();
    m->species = CoralSpecies::SeaFan;
    m->palette = {Color::hex(0x00ff00)};
    o->setActive(true);
    const MeshRenderer* r = o->getComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->color.r, 0.0f);
    EXPECT_GT(r->color.g, 0.8f);
    Engine::get().reset();
}

}  // namespace
}  // namespace dive
