// Render groups culled as one, culling by the fog's reach, levels of detail with their dithered switch, and the
// sun's shadows where they can be seen, all as the frame plan shows them.
#include <gtest/gtest.h>

#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_group.hpp"
#include "platform/render/render_options.hpp"
#include "platform/render/render_system.hpp"
#include "platform/window/window.hpp"
#include "reef_scene.hpp"
#include "render_fixture.hpp"

namespace dive {
namespace {

class CullingTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        useNullRenderer(640, 360);
        camObj_ = createObject("Main Camera");
        camObj_->setTag("MainCamera");
        cam_ = camObj_->addComponent<Camera>();
        cam_->clearMode = ClearMode::SolidColor;
        box_ = reef::MakeBox();
        lit_ = std::make_shared<Material>("Lit");
    }
    // A cluster of `n` boxes in a row under one parent at `at`, culled as one.
    RenderGroup* cluster(Vec3 at, int n, std::vector<MeshRenderer*>* out = nullptr) {
        SceneObject* parent = createObject("cluster");
        parent->setPosition(at);
        auto* g = parent->addComponent<RenderGroup>();
        for (int i = 0; i < n; ++i) {
            SceneObject* o = createObject("coral");
            o->setParent(parent, false);
            o->setLocalPosition({static_cast<float>(i) * 1.5f, 0, 0});
            MeshRenderer* r = reef::AddRenderer(o, box_, lit_);
            if (out) out->push_back(r);
        }
        return g;
    }
    const FramePlan& frame() {
        Engine::get().runFrame(0.02f);
        return Engine::get().system<RenderSystem>()->lastPlan();
    }
    void underWater(float density) {
        RenderSettings& rs = RenderSettings::get();
        rs.fog = true;
        rs.fogMode = FogMode::ExponentialSquared;
        rs.fogDensity = density;
        rs.fogColor = Color(0.2f, 0.5f, 0.6f);
        cam_->backgroundColor = rs.fogColor;
    }
    SceneObject* camObj_ = nullptr;
    Camera* cam_ = nullptr;
    MeshPtr box_;
    MaterialPtr lit_;
};

TEST_F(CullingTest, GroupOutsideTheViewCostsOneTest) {
    std::vector<MeshRenderer*> ahead, behind;
    RenderGroup* front = cluster({-3, 0, 20}, 5, &ahead);
    RenderGroup* back = cluster({-3, 0, -20}, 7, &behind);
    frame();
    const RenderStats& s = lastRenderStats();
    EXPECT_EQ(s.culledGroups, 1);
    EXPECT_EQ(s.culledRenderers, 7);
    EXPECT_EQ(s.visibleRenderers, 5);
    EXPECT_EQ(s.instances, 5);
    EXPECT_TRUE(front->isVisible());
    EXPECT_FALSE(back->isVisible());
    EXPECT_TRUE(ahead[0]->isVisible());
    EXPECT_FALSE(behind[0]->isVisible());
    EXPECT_EQ(ahead[0]->group(), front);
    // The bounds cover the members: five unit boxes 1.5 apart from x = -3.
    EXPECT_NEAR(front->worldBounds().min().x, -3.5f, 1e-4f);
    EXPECT_NEAR(front->worldBounds().max().x, 3.5f, 1e-4f);

    // A group only partly in view: its members are culled one by one.
    camObj_->setPosition({22, 0, 0});
    frame();
    EXPECT_EQ(lastRenderStats().culledGroups, 1) << "the one behind";
    EXPECT_GT(lastRenderStats().visibleRenderers, 0);
    EXPECT_LT(lastRenderStats().visibleRenderers, 5);
}

TEST_F(CullingTest, MembershipFollowsTheHierarchy) {
    std::vector<MeshRenderer*> members;
    RenderGroup* g = cluster({0, 0, 20}, 3, &members);
    frame();
    ASSERT_EQ(g->members().size(), 3u);

    // A member moved out of the cluster is culled on its own; a new one joins, and the bounds follow.
    members[2]->object().setParent(nullptr);
    SceneObject* late = createObject("late coral");
    late->setParent(&g->object(), false);
    late->setLocalPosition({0, 6, 0});
    reef::AddRenderer(late, box_, lit_);
    frame();
    EXPECT_EQ(members[2]->group(), nullptr);
    EXPECT_EQ(g->members().size(), 3u);
    EXPECT_NEAR(g->worldBounds().max().y, 6.5f, 1e-4f);
    EXPECT_EQ(lastRenderStats().visibleRenderers, 4);

    // A still group is measured again when its object moves; a moving group every frame.
    g->object().setPosition({0, 0, -40});
    frame();
    EXPECT_EQ(lastRenderStats().culledGroups, 1);
    members[0]->object().setPosition({0, 0, 25});  // a member swims off on its own: unseen in a still group
    frame();
    EXPECT_FALSE(members[0]->isVisible());
    g->moving = true;
    frame();
    EXPECT_TRUE(members[0]->isVisible());

    // Bounds handed in stand until remeasured.
    g->moving = false;
    g->setBounds(Bounds({0, 0, -100}, {1, 1, 1}));
    frame();
    EXPECT_FALSE(members[0]->isVisible());
    g->remeasure();
    frame();
    EXPECT_TRUE(members[0]->isVisible());

    // Without its group (gone or disabled) the members are looked at one by one.
    g->setEnabled(false);
    frame();
    EXPECT_TRUE(members[0]->isVisible());
    EXPECT_EQ(lastRenderStats().culledGroups, 0);
    destroy(g);
    frame();
    frame();
    EXPECT_EQ(members[0]->group(), nullptr);
    EXPECT_TRUE(members[0]->isVisible());
}

TEST_F(CullingTest, NothingBeyondTheFogsReachUnderWater) {
    underWater(0.05f);  // reach: sqrt(ln 512) / 0.05 = 50 m
    EXPECT_NEAR(RenderSettings::get().fogReach(), 49.95f, 0.05f);
    MeshRenderer* nearBox = reef::AddRenderer(createObject("near"), box_, lit_);
    nearBox->object().setPosition({0, 0, 45});
    MeshRenderer* farBox = reef::AddRenderer(createObject("far"), box_, lit_);
    farBox->object().setPosition({0, 0, 60});
    auto glow = std::make_shared<Material>("UnlitAdditive");  // not fogged unless _Fog is set
    MeshRenderer* farGlow = reef::AddRenderer(createObject("glow"), box_, glow);
    farGlow->object().setPosition({2, 0, 60});
    RenderGroup* farCluster = cluster({0, 0, 70}, 4);
    frame();
    EXPECT_TRUE(nearBox->isVisible());
    EXPECT_FALSE(farBox->isVisible());
    EXPECT_TRUE(farGlow->isVisible());
    EXPECT_FALSE(farCluster->isVisible());

    glow->setFloat("_Fog", 1);
    frame();
    EXPECT_FALSE(farGlow->isVisible());

    // Against a sky, or a background other than the fog colour, a fogged shape still shows as a silhouette.
    cam_->backgroundColor = Color::black();
    frame();
    EXPECT_TRUE(farBox->isVisible());
    EXPECT_TRUE(farCluster->isVisible());
}

TEST_F(CullingTest, LevelsSwitchByDistanceAndCrossFade) {
    MeshPtr mid = reef::MakeBox(Color(0, 1, 0, 1)), low = reef::MakeBox(Color(0, 0, 1, 1));
    MeshRenderer* r = reef::AddRenderer(createObject("coral"), box_, lit_);
    r->lods = {{mid, 10.0f}, {low, 20.0f}};
    r->drawDistance = 30.0f;
    struct Drawn {
        const Mesh* mesh;
        float fade;
    };
    struct Case {
        float distance;
        std::vector<Drawn> drawn;  // in any order
    };
    const Case cases[] = {
        {5.0f, {{box_.get(), 1.0f}}},
        {10.5f, {{box_.get(), 1.5f}, {mid.get(), 0.5f}}},  // half way through the switch's fade
        {15.0f, {{mid.get(), 1.0f}}},
        {21.0f, {{mid.get(), 1.5f}, {low.get(), 0.5f}}},
        {25.0f, {{low.get(), 1.0f}}},
        {31.5f, {{low.get(), 1.5f}}},  // fading out past the draw distance
        {40.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        r->object().setPosition({0, 0, c.distance});
        const FramePlan& p = frame();
        const CameraPass& pass = p.cameras[0];
        std::vector<Drawn> got;
        for (const MeshBatch& b : pass.opaque) {
            ASSERT_EQ(b.instanceCount, 1u);
            const float fade = p.instances[b.firstInstance].params.x;
            EXPECT_EQ(b.dithered, fade != 1.0f) << "whole and fading instances draw apart";
            got.push_back({b.mesh, fade});
        }
        ASSERT_EQ(got.size(), c.drawn.size());
        for (const Drawn& want : c.drawn) {
            bool found = false;
            for (const Drawn& g : got) found |= g.mesh == want.mesh && std::fabs(g.fade - want.fade) < 1e-3f;
            EXPECT_TRUE(found) << "mesh " << want.mesh->name() << " fade " << want.fade;
        }
        EXPECT_EQ(r->isVisible(), !c.drawn.empty());
    }

    // One that shrinks out is drawn whole past its draw distance, smaller by its fade, among its mesh's plain
    // instances; beyond the fade, still nothing.
    r->shrinksOut = true;
    r->object().setPosition({0, 0, 31.5f});
    {
        const FramePlan& p = frame();
        ASSERT_EQ(p.cameras[0].opaque.size(), 1u);
        const MeshBatch& b = p.cameras[0].opaque[0];
        EXPECT_EQ(b.mesh, low.get());
        EXPECT_FALSE(b.dithered);
        const InstanceData& in = p.instances[b.firstInstance];
        EXPECT_EQ(in.params.x, 1.0f);
        EXPECT_NEAR(in.model.transformVector({1, 0, 0}).length(), 0.5f, 1e-4f);
        EXPECT_NEAR(in.model.transformPoint({0, 0, 0}).z, 31.5f, 1e-4f) << "about its own origin";
    }
    r->object().setPosition({0, 0, 40.0f});
    EXPECT_TRUE(frame().cameras[0].opaque.empty());
    r->shrinksOut = false;

    // Low quality switches sooner.
    QualitySettings::setQualityLevel(0);
    r->object().setPosition({0, 0, 9.0f});
    const FramePlan& p = frame();
    ASSERT_EQ(p.cameras[0].opaque.size(), 1u);
    EXPECT_EQ(p.cameras[0].opaque[0].mesh, mid.get());
}

TEST_F(CullingTest, ShadowsCoverWhatCanBeSeenAtAFittingResolution) {
    createObject("Sun")->addComponent<Light>()->object().setEulerAngles({70, 20, 0});
    MeshRenderer* big = reef::AddRenderer(createObject("rock"), box_, lit_);
    big->object().setPosition({0, 0, 8});
    MeshRenderer* pebble = reef::AddRenderer(createObject("pebble"), box_, lit_);
    pebble->object().setPosition({1, 0, 8});
    pebble->object().setLocalScale({0.05f, 0.05f, 0.05f});
    struct Case {
        const char* what;
        float fogDensity;  // 0: no fog
        float radius;
        int size;
    };
    const Case cases[] = {
        {"above water: 30 m round, 6 cm texels", 0.0f, 30.0f, 1024},
        {"clear water: shadows seen to 39 m", 0.03f, 22.0f, 768},
        {"murky water", 0.08f, 8.0f, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderSettings::get().fog = c.fogDensity > 0.0f;
        if (c.fogDensity > 0.0f) underWater(c.fogDensity);
        const FramePlan& p = frame();
        ASSERT_TRUE(p.shadow.active);
        EXPECT_EQ(p.shadow.radius, c.radius);
        EXPECT_EQ(p.shadow.size, c.size);
        ASSERT_EQ(p.shadow.casters.size(), 1u) << "the pebble is too small to cast";
        EXPECT_EQ(p.shadow.casters[0].instanceCount, 1u);
    }
    QualitySettings::setQualityLevel(0);
    EXPECT_FALSE(frame().shadow.active) << "Low has no shadows";
}

// Surfaces no caster stands sunwards of skip the shadow look-ups; the rest (the caster itself included) keep them.
TEST_F(CullingTest, OnlySurfacesACasterCanShadeLookShadowsUp) {
    Light* sun = createObject("Sun")->addComponent<Light>();
    sun->object().setEulerAngles({60, 30, 0});
    const Vec3 d = sun->direction().normalized();
    const Vec3 across = Vec3::cross(d, Vec3::up()).normalized();
    const Vec3 caster{0, 2, 10};
    MeshRenderer* rock = reef::AddRenderer(createObject("rock"), box_, lit_);
    rock->object().setPosition(caster);
    struct Case {
        const char* what;
        Vec3 at;
        bool shadowed;
    };
    const Case cases[] = {
        {"down-sun of the caster", caster + d * 3.0f, true},
        {"just beside its shadow, within the look-ups' reach", caster + d * 3.0f + across * 0.9f, true},
        {"well beside its shadow", caster + d * 3.0f + across * 8.0f, false},
        {"sunwards of the caster", caster - d * 3.0f, false},
    };
    std::vector<MeshRenderer*> receivers;
    for (const Case& c : cases) {
        // A material each, so each receiver is a batch of its own.
        MeshRenderer* r = reef::AddRenderer(createObject(c.what), box_, std::make_shared<Material>("Lit"));
        r->object().setPosition(c.at);
        r->castShadows = false;
        receivers.push_back(r);
    }
    auto batchOf = [](const FramePlan& p, const MeshRenderer* r) -> const MeshBatch* {
        for (const MeshBatch& b : p.cameras[0].opaque)
            if (b.material == r->material.get()) return &b;
        return nullptr;
    };
    const FramePlan& p = frame();
    ASSERT_TRUE(p.shadow.active);
    ASSERT_EQ(p.shadow.casters.size(), 1u);
    const MeshBatch* own = batchOf(p, rock);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->sunShadowed) << "a caster shades itself";
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const MeshBatch* b = batchOf(p, receivers[i]);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->sunShadowed, cases[i].shadowed);
    }
    EXPECT_EQ(lastRenderStats().shadowReceivers, 3);

    // Moving the caster away takes its shadow along.
    rock->object().setPosition(caster + across * 16.0f);
    EXPECT_FALSE(batchOf(frame(), receivers[0])->sunShadowed);

    RenderOptions::get().shadowReceiverTest = false;
    for (const MeshBatch& b : frame().cameras[0].opaque) EXPECT_TRUE(b.sunShadowed) << "the test turned off";
    RenderOptions::get().shadowReceiverTest = true;
    QualitySettings::setQualityLevel(0);
    for (const MeshBatch& b : frame().cameras[0].opaque) EXPECT_FALSE(b.sunShadowed) << "Low has no shadow map";
}

}  // namespace
}  // namespace dive
