#include <gtest/gtest.h>

#include "content/props/floating_props.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"

namespace dive::test {
namespace {

TEST(FloatingProps, EachIsASmallDrawableMeshAroundItsWaterline) {
    const FloatingPropKind kinds[] = {FloatingPropKind::MarkerBuoy, FloatingPropKind::Dinghy, FloatingPropKind::Crate,
                                      FloatingPropKind::Log};
    for (FloatingPropKind k : kinds) {
        const MeshPtr m = buildFloatingProp(k, Color::hex(0xe8541e));
        SCOPED_TRACE(m->name());
        EXPECT_EQ(m->validate(), "");
        EXPECT_GT(m->triangleCount(), 20);
        EXPECT_LT(m->triangleCount(), 2000) << "a few hundred triangles each";
        m->recalculateBounds();
        const Bounds b = m->bounds();
        const Vec3 size = floatingPropSize(k);
        // The body straddles the water: something under it, the most of it within its box sideways.
        EXPECT_LT(b.center.y - b.extents.y, 0.0f);
        EXPECT_LE(b.extents.x, size.x * 0.5f + 0.35f);
        EXPECT_LE(b.extents.z, size.z * 0.5f + 0.35f);
    }
}

TEST(FloatingProps, TheModelBuildsItsRendererAndTheDinghyItsBox) {
    Engine::get().reset();
    SceneObject* boat = createObject("Dinghy");
    boat->setActive(false);  // built when it becomes active, with the kind set by then (as a scene file does)
    auto* model = boat->addComponent<FloatingPropModel>();
    model->kind = FloatingPropKind::Dinghy;
    boat->setActive(true);
    ASSERT_NE(boat->getComponentInTree<MeshRenderer>(), nullptr);
    const BoxCollider* box = boat->getComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size(), floatingPropSize(FloatingPropKind::Dinghy));
    Engine::get().reset();
}

}  // namespace
}  // namespace dive::test
