// The procedural diver: its skeleton matches what the controllers animate, it stands on its fins facing +z, its
// meshes are sound and shared, and the diver controllers pose it.
#include "content/diver/diver_model.hpp"

#include <gtest/gtest.h>

#include <set>

#include "platform/animation/animation_controller.hpp"
#include "platform/animation/animation_system.hpp"
#include "platform/log/log.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"

namespace dive {
namespace {

// Gives each test a reset engine with the animation system installed, assets read from the source
// tree and no controllers left in the cache from an earlier test.
class DiverModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::get().reset();
        installAnimationSystem();
        setAssetRoot(REEFDIVE_SOURCE_DIR "/assets");
        clearControllerCache();
    }
    void TearDown() override { Engine::get().reset(); }
    static void Frames(int n) {
        // Steps are a fixed 0.02 s, so 40 frames are 0.8 s of game time whatever the machine's
        // speed.
        for (int i = 0; i < n; ++i) Engine::get().runFrame(0.02f);
    }
    // Joins the world boxes of the renderers under root. With no renderer there it returns a
    // default Bounds.
    static Bounds WorldBounds(SceneObject* root) {
        bool first = true;
        Bounds b;
        for (MeshRenderer* r : root->getComponentsInTree<MeshRenderer>(true)) {
            Bounds rb = r->worldBounds();
            // The first box is taken as it is. Merging it into the default Bounds would let that
            // box count as part of the diver, which matters when the diver stands away from the
            // origin.
            if (first) b = rb;
            else b.encapsulate(rb);
            first = false;
        }
        return b;
    }
};

TEST_F(DiverModelTest, TheSkeletonHasEveryJointInItsPlace) {
    SceneObject* diver = createObject("Diver");
    // The layer is set before the body is built, and each joint is then expected to carry it.
    diver->setLayer(9);
    SceneObject* body = buildDiver(diver);
    ASSERT_EQ(body->parent(), diver);
    EXPECT_EQ(body->name(), kDiverBodyName);
    for (const DiverJoint& j : kDiverJoints) {
        // Every joint exactly once, under the parent the table names.
        std::vector<SceneObject*> found;
        // A lambda cannot name itself, so it is handed itself as an argument to recurse. It
        // collects every match instead of stopping at the first, so that a duplicated joint shows
        // up as a count of 2.
        auto walk = [&](auto& self, SceneObject* s) -> void {
            if (s->name() == j.name) found.push_back(s);
            for (SceneObject* c : s->children()) self(self, c);
        };
        walk(walk, body);
        // Must be an ASSERT: the next line indexes the list, which would be empty for a missing
        // joint.
        ASSERT_EQ(found.size(), 1u) << j.name;
        SceneObject* o = found[0];
        // A null parent in the table means the joint hangs directly from the body object.
        EXPECT_EQ(o->parent()->name(), j.parent ? j.parent : kDiverBodyName) << j.name;
        EXPECT_EQ(o->localPosition(), j.position) << j.name;
        EXPECT_EQ(o->layer(), 9) << j.name;
    }
    EXPECT_NE(body->find("Hips/Spine/Tank"), nullptr);
}

TEST_F(DiverModelTest, ItStandsOnItsFinsFacingForward) {
    SceneObject* diver = createObject("Diver");
    diver->setPosition({3, -2, 7});
    SceneObject* body = buildDiver(diver);
    Bounds b = WorldBounds(body);
    EXPECT_NEAR(b.min().y, -2.0f, 0.03f);          // fins and feet on the ground
    // With the ground at y = -2, the top of the diver has to lie between -0.3 and 0, a height of
    // 1.7 to 2 units.
    EXPECT_GT(b.max().y, -2.0f + 1.7f);            // a grown-up
    EXPECT_LT(b.max().y, -2.0f + 2.0f);
    EXPECT_NEAR(b.center.x, 3.0f, 0.01f);          // symmetric
    EXPECT_GT(b.max().z - 7.0f, 0.5f);              // fin tips reach forward
    Bounds tank = body->find("Hips/Spine/Tank")->getComponent<MeshRenderer>()->worldBounds();
    EXPECT_LT(tank.center.z, 7.0f - 0.1f);          // the tank is on the back
    Bounds head = body->find("Hips/Spine/Head")->getComponent<MeshRenderer>()->worldBounds();
    EXPECT_GT(head.max().z, 7.0f + 0.12f);          // the mask sticks out at the front
}

TEST_F(DiverModelTest, MeshesAreValidAndFaceOutward) {
    int vertices = 0;
    for (DiverPart part : kDiverParts) {
        MeshPtr m = buildDiverMesh(part, {});
        SCOPED_TRACE(diverPartName(part));
        EXPECT_EQ(m->validate(), "");
        ASSERT_GT(m->triangleCount(), 0);
        EXPECT_EQ(m->normals().size(), m->positions().size());
        EXPECT_EQ(m->colors().size(), m->positions().size());
        const auto& p = m->positions();
        const auto& n = m->normals();
        const auto& t = m->triangles();
        int inward = 0;
        for (size_t i = 0; i < t.size(); i += 3) {
            Vec3 face = Vec3::cross(p[t[i + 1]] - p[t[i]], p[t[i + 2]] - p[t[i]]);
            // The cross product's length is twice the triangle's area, so this skips faces whose
            // product is shorter than 1e-7. Their direction is mostly rounding and would make the
            // sign test below meaningless.
            if (face.sqrLength() < 1e-14f) continue;  // the pole of a cap
            if (Vec3::dot(face, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]) < 0.0f) ++inward;
        }
        EXPECT_EQ(inward, 0);
        // Each part counts once here, even where one mesh is drawn by two limbs, as with the
        // thighs.
        vertices += m->vertexCount();
    }
    // Cheap enough to draw next to a reef.
    EXPECT_LT(vertices, 9000);
}

TEST_F(DiverModelTest, DiversShareMeshesByColour) {
    SceneObject* a = buildDiver(createObject("A"));
    SceneObject* b = buildDiver(createObject("B"));
    // The colours are baked into the vertices, so a different suit needs a mesh of its own, while
    // the material can stay common to both divers.
    DiverColors red;
    red.suit = Color::hex(0xaa2222);
    SceneObject* c = buildDiver(createObject("C"), red);
    // Returns the mesh pointer, so the comparisons below ask whether it is the same mesh object,
    // not whether two meshes look alike.
    auto mesh = [](SceneObject* body, const char* path) { return body->find(path)->getComponent<MeshRenderer>()->mesh; };
    EXPECT_EQ(mesh(a, "Hips/LeftThigh"), mesh(a, "Hips/RightThigh"));
    EXPECT_EQ(mesh(a, "Hips/Spine"), mesh(b, "Hips/Spine"));
    EXPECT_NE(mesh(a, "Hips/Spine"), mesh(c, "Hips/Spine"));
    EXPECT_EQ(mesh(c, "Hips/Spine")->colors().front(), red.suit);
    EXPECT_EQ(a->find("Hips")->getComponent<MeshRenderer>()->material,
              c->find("Hips")->getComponent<MeshRenderer>()->material);
}

TEST_F(DiverModelTest, TheComponentBuildsOneBodyFromASceneFile) {
    SceneLoader::loadSceneFromText(R"({"objects": [{"name": "Diver", "components": [
        {"type": "DiverModel", "fields": {"finColor": "#20c0ff"}}]}]})",
                                   "scenes/test.json", "test");
    SceneObject* diver = findObject("Diver");
    auto* model = diver->getComponent<DiverModel>();
    ASSERT_NE(model->body(), nullptr);
    EXPECT_EQ(diver->childCount(), 1);
    // The fin colour from the scene text ends up in the vertex colours, with the last vertex
    // shaded to 0.8 of it: blue ff is 1.0, so 0.8 is expected.
    EXPECT_EQ(model->body()->find("Hips/LeftThigh/LeftShin/LeftFin")->getComponent<MeshRenderer>()->mesh->colors().back().b,
              Color::hex(0x20c0ff).b * 0.8f);
    // A copy of the live diver keeps its one body.
    SceneObject* copy = clone(*diver);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->childCount(), 1);
    // The copied component must point at the body inside the copy. If it still held the original's
    // body, the parent check below would fail.
    SceneObject* copied = copy->getComponent<DiverModel>()->body();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->parent(), copy);
    for (MeshRenderer* r : copied->getComponentsInTree<MeshRenderer>(true)) EXPECT_NE(r->mesh, nullptr);
    // A second body built on top of the cloned one would raise this count.
    EXPECT_EQ(copied->getComponentsInTree<MeshRenderer>(true).size(), 14u);
}

TEST_F(DiverModelTest, TheDiverControllersPoseTheModel) {
    SceneObject* diver = createObject("Diver");
    diver->addComponent<DiverModel>();
    auto* ac = diver->addComponent<AnimationController>();
    ASSERT_TRUE(ac->setController("diver_boat"));
    Frames(1);
    // The bound count is read after a frame has run. Equality with the joint table means the
    // controller found every joint it animates, so renaming a joint on one side only would show up
    // here.
    EXPECT_EQ(ac->boundJointCount(), static_cast<int>(std::size(kDiverJoints)));
    ASSERT_TRUE(ac->setController("diver"));
    ac->setBool("IsSwimming", true);
    ac->setFloat("Forward", 0.5f);
    // Leaves 0.8 s for the change into the swimming state, which the next line requires before any
    // pose is measured.
    Frames(40);
    ASSERT_TRUE(ac->inState("Swimming"));
    EXPECT_EQ(ac->boundJointCount(), static_cast<int>(std::size(kDiverJoints)));
    // Lying along the way it swims: head ahead, fins behind, both near the hips' height.
    SceneObject* body = diver->getComponent<DiverModel>()->body();
    // These are world positions. The diver was never turned, so +z is its forward direction and
    // the differences in z measure how far the body stretches along its path.
    Vec3 hips = body->find("Hips")->position();
    Vec3 head = body->find("Hips/Spine/Head")->position();
    Vec3 fin = body->find("Hips/LeftThigh/LeftShin/LeftFin")->position();
    // Upright, the head would be above the hips, with little difference in z. The z limits
    // together with the height limits below therefore tell a swimming pose from a standing one.
    EXPECT_GT(head.z - hips.z, 0.5f);
    EXPECT_LT(fin.z - hips.z, -0.6f);
    EXPECT_NEAR(head.y, hips.y, 0.25f);
    EXPECT_NEAR(fin.y, hips.y, 0.35f);
}

}  // namespace
}  // namespace dive
