// The generated large animals: drawable meshes within their triangle budgets, each kind with the proportions it
// is known by, the far level cheaper than the near one; and the templates as the game clones them: named for the
// text table, a trigger the tap's ray sees, a cheaper level far off.
#include <gtest/gtest.h>

#include "content/animals/large_animal_meshes.hpp"
#include "content/animals/large_animal_model.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/layers.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/time/loop.hpp"

namespace dive::test {
namespace {

struct KindCase {
    LargeAnimalKind kind;
    // What the silhouette is known by, as a ratio of the mesh's bounds: span across (x) and height (y) over length.
    float minSpan, maxSpan, minHeight, maxHeight;
};

class Kinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(Kinds, DrawableWithinBudgetAndShapedLikeTheAnimal) {
    const KindCase& c = GetParam();
    const MeshPtr nearMesh = buildLargeAnimalMesh(c.kind, AnimalDetail::Near);
    const MeshPtr farMesh = buildLargeAnimalMesh(c.kind, AnimalDetail::Far);
    for (const MeshPtr& m : {nearMesh, farMesh}) {
        SCOPED_TRACE(m->name());
        EXPECT_EQ(m->validate(), "");
        EXPECT_EQ(m->normals().size(), m->positions().size());
        EXPECT_EQ(m->colors().size(), m->positions().size());
    }
    EXPECT_LE(nearMesh->triangleCount(), 320);
    EXPECT_LE(farMesh->triangleCount(), nearMesh->triangleCount() * 2 / 3);
    // Measured upright: the whale's mesh lies rolled for its body object.
    const Quat roll = largeAnimalBodyRoll(c.kind);
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (Vec3 p : nearMesh->positions()) {
        p = roll * p;
        lo = Vec3::min(lo, p);
        hi = Vec3::max(hi, p);
    }
    const Vec3 size = hi - lo;
    // About one unit along +z, snout forward, as the swimming shader expects.
    EXPECT_GT(size.z, 0.9f);
    EXPECT_LT(size.z, 1.6f);  // the sailfish's bill reaches furthest
    EXPECT_GT(hi.z, 0.35f);
    EXPECT_LT(lo.z, -0.4f);
    EXPECT_GE(size.x / size.z, c.minSpan);
    EXPECT_LE(size.x / size.z, c.maxSpan);
    EXPECT_GE(size.y / size.z, c.minHeight);
    EXPECT_LE(size.y / size.z, c.maxHeight);
}

INSTANTIATE_TEST_SUITE_P(
    LargeAnimals, Kinds,
    ::testing::Values(
        // The sailfish: slim, with a sail and tail taller than the body is wide, and a bill.
        KindCase{LargeAnimalKind::Sailfish, 0.1f, 0.25f, 0.35f, 0.6f},
        // The hammerhead: the hammer spans far wider than the body.
        KindCase{LargeAnimalKind::Hammerhead, 0.35f, 0.6f, 0.3f, 0.5f},
        // The humpback: flippers spanning most of a body length.
        KindCase{LargeAnimalKind::HumpbackWhale, 0.65f, 0.9f, 0.2f, 0.35f},
        // The turtle: a wide, low shell.
        KindCase{LargeAnimalKind::Loggerhead, 0.55f, 0.8f, 0.15f, 0.3f}),
    [](const auto& p) { return std::string(kLargeAnimalKindNames[static_cast<int>(p.param.kind)]); });

class Templates : public ::testing::Test {
protected:
    void SetUp() override { Engine::get().reset(); }
    void TearDown() override { Engine::get().reset(); }
};

TEST_F(Templates, ClonesAreNamedForTheTextTableCarryARayTriggerAndACheaperFarLevel) {
    for (const char* name : {"sailfish", "loggerhead", "hammerhead", "whale"}) {
        SCOPED_TRACE(name);
        SceneObject* a = clone(*SceneLoader::loadTemplate(name), {0, 0, 10}, Quat::identity());
        EXPECT_EQ(a->name(), std::string(name) + "(Clone)");
        auto* model = a->getComponent<LargeAnimalModel>();
        ASSERT_NE(model, nullptr);
        auto* collider = a->getComponent<Collider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_TRUE(collider->isTrigger());
        EXPECT_NE(kDefaultRaycastLayers & layerBit(a->layer()), 0);
        // Real sizes, from a one-unit mesh: metres long.
        EXPECT_GT(a->worldScale().z, 0.9f);
        EXPECT_LT(a->worldScale().z, 13.0f);
        // Near, the full mesh; past the animal's far distance the renderer draws the cheaper one.
        auto* body = a->find("Body")->getComponent<MeshRenderer>();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->meshAt(5.0f), body->mesh.get());
        const Mesh* far = body->meshAt(model->FarDistance() * 1.5f);
        ASSERT_NE(far, nullptr);
        EXPECT_LT(far->triangleCount(), body->mesh->triangleCount());
    }
}

}  // namespace
}  // namespace dive::test
