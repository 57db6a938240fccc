/*
 * Checks the render system's decisions rather than its pixels: which renderers count as seen, how
 * they merge into batches, in what order they draw and which of them a projector reaches. The
 * scene tests place objects before a null renderer, run an engine frame, and read the resulting
 * plan together with lastRenderStats() and the renderers' isVisible(). Batches hold no matrices
 * themselves; they point by firstInstance and instanceCount into the plan's shared instances
 * array, where the tests look positions up. A further frame replaces visibility and statistics, so
 * changes to the scene must come before the frame meant to show them.
 */
#include <gtest/gtest.h>

#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/projector.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/window/window.hpp"
#include "reef_scene.hpp"
#include "render_fixture.hpp"

namespace dive {
namespace {

// The camera starts at the origin looking along +z, so a box's z is its distance ahead until a
// test moves or turns the camera.
class FramePlanTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        useNullRenderer(640, 360);
        camObj_ = createObject("Main Camera");
        camObj_->setTag("MainCamera");
        cam_ = camObj_->addComponent<Camera>();
        // The tests count draw calls exactly, so the background must not add one of its own.
        cam_->clearMode = ClearMode::SolidColor;
        box_ = reef::MakeBox();
        lit_ = std::make_shared<Material>("Lit");
    }
    // Null arguments fall back to the shared box_ and lit_, so boxes placed by position alone can
    // merge into one batch. Pass a material to keep a box apart. A renderer without a mesh cannot
    // be had this way; its mesh must be cleared afterwards.
    MeshRenderer* boxAt(Vec3 p, MaterialPtr m = nullptr, MeshPtr mesh = nullptr) {
        SceneObject* o = createObject("box");
        o->setPosition(p);
        return reef::AddRenderer(o, mesh ? mesh : box_, m ? m : lit_);
    }
    const FramePlan& frame() {
        Engine::get().runFrame(0.02f);
        return Engine::get().system<RenderSystem>()->lastPlan();
    }
    SceneObject* camObj_ = nullptr;
    Camera* cam_ = nullptr;
    MeshPtr box_;
    MaterialPtr lit_;
};

// Each pair: the first sorts before the second.
TEST(SortKeyTest, OrdersByQueueThenDistanceOrStateThenOrder) {
    // Two batch keys that differ only in their first argument, so a sorts before b wherever
    // nothing weightier decides.
    const uint64_t a = SortKey::meshBatch(1, 1, false), b = SortKey::meshBatch(2, 1, false);
    struct Case {
        const char* what;
        SortKey first, second;
    };
    // Where it can, a pair sets the lesser fields against the expected result. In the first,
    // distance alone would put 1e9 before 1, yet queue 3000 must still beat 3001; in "low order
    // first" the winner carries the later batch key b. The last pair gives the first key the
    // larger second argument and the mirrored flag, and its smaller first argument must outweigh
    // both.
    const Case cases[] = {
        {"queue before distance", SortKey::blended(3000, 1.0f, 0, a), SortKey::blended(3001, 1e9f, 0, a)},
        {"far before near", SortKey::blended(3000, 400.0f, 0, a), SortKey::blended(3000, 399.0f, 0, a)},
        {"far before near, big", SortKey::blended(3000, 1e12f, 0, a), SortKey::blended(3000, 1e11f, 0, a)},
        {"nearest is last", SortKey::blended(3000, 1e-6f, 0, a), SortKey::blended(3000, 0.0f, 0, a)},
        {"low order first", SortKey::blended(3000, 5.0f, -3, b), SortKey::blended(3000, 5.0f, 2, a)},
        {"then by batch", SortKey::blended(3000, 5.0f, 0, a), SortKey::blended(3000, 5.0f, 0, b)},
        {"opaque queue first", SortKey::opaque(2000, 0, b), SortKey::opaque(2450, 0, a)},
        {"opaque by material", SortKey::opaque(2000, 0, a), SortKey::opaque(2000, 0, b)},
        {"mesh after material", SortKey::opaque(2000, 0, SortKey::meshBatch(1, 9, true)), SortKey::opaque(2000, 0, SortKey::meshBatch(2, 0, false))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.first < c.second);
        // Asked both ways round, because a comparison that answers true in both directions is no
        // valid order for a sort.
        EXPECT_FALSE(c.second < c.first);
    }
    EXPECT_NE(SortKey::meshBatch(1, 1, false), SortKey::meshBatch(1, 1, true)) << "mirrored draws apart";
}

TEST_F(FramePlanTest, VisibilityFollowsWhatTheCamerasSaw) {
    MeshRenderer* ahead = boxAt({0, 0, 10});
    MeshRenderer* behind = boxAt({0, 0, -10});
    // In line with the first box, so its distance is what rules it out.
    MeshRenderer* beyond = boxAt({0, 0, 5000});
    MeshRenderer* aside = boxAt({200, 0, 10});
    EXPECT_FALSE(ahead->isVisible()) << "nothing has been drawn yet";
    frame();
    EXPECT_TRUE(ahead->isVisible());
    EXPECT_FALSE(behind->isVisible());
    EXPECT_FALSE(beyond->isVisible());
    EXPECT_FALSE(aside->isVisible());
    EXPECT_EQ(lastRenderStats().visibleRenderers, 1);
    // The four boxes are each counted once: one seen, three culled.
    EXPECT_EQ(lastRenderStats().culledRenderers, 3);

    // Turn round: the next frame sees the other one, and the first is no longer visible.
    camObj_->setEulerAngles({0, 180, 0});
    frame();
    EXPECT_FALSE(ahead->isVisible());
    EXPECT_TRUE(behind->isVisible());

    // A second camera looking the other way: both are seen in one frame.
    SceneObject* back = createObject("back");
    // The new camera is unturned and looks along +z while the main one now looks along -z. A
    // renderer counts as visible if any camera saw it, not just the last one drawn.
    back->addComponent<Camera>();
    frame();
    EXPECT_TRUE(ahead->isVisible());
    EXPECT_TRUE(behind->isVisible());
    EXPECT_EQ(lastRenderStats().cameras, 2);
}

TEST_F(FramePlanTest, HiddenThingsAreNotDrawn) {
    // The five boxes stand within one unit of the view's axis, so being hidden can come only from
    // the state each is given, not from the view.
    MeshRenderer* off = boxAt({0, 0, 10});
    off->setEnabled(false);
    MeshRenderer* inactive = boxAt({1, 0, 10});
    inactive->object().setActive(false);
    MeshRenderer* layered = boxAt({-1, 0, 10});
    layered->object().setLayer(5);
    // Clears bit 5 and leaves the others set: the camera sees every layer but the fifth.
    cam_->cullingMask = ~(1 << 5);
    MeshRenderer* noMesh = boxAt({0, 1, 10});
    noMesh->mesh = nullptr;
    MeshRenderer* shown = boxAt({0, -1, 10});
    frame();
    EXPECT_FALSE(off->isVisible());
    EXPECT_FALSE(inactive->isVisible());
    EXPECT_FALSE(layered->isVisible());
    EXPECT_FALSE(noMesh->isVisible());
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(lastRenderStats().instances, 1);

    // With no camera left, the visibility and draw count of the frame before must still be wiped,
    // not left standing.
    cam_->setEnabled(false);
    frame();
    EXPECT_FALSE(shown->isVisible()) << "no camera, nothing seen";
    EXPECT_EQ(lastRenderStats().drawCalls, 0);
}

TEST_F(FramePlanTest, SharedMeshAndMaterialBecomeOneInstancedDraw) {
    // Ten columns by five rows: i = 37 stands at x = 7 - 5 = 2, y = 3 - 2 = 1.
    for (int i = 0; i < 50; ++i) boxAt({static_cast<float>(i % 10) - 5, static_cast<float>(i / 10) - 2, 20});
    // The same shader but a separate object: batches go by the material itself, not by equal
    // contents.
    auto other = std::make_shared<Material>("Lit");
    for (int i = 0; i < 5; ++i) boxAt({static_cast<float>(i), 3, 20}, other);
    const FramePlan& p = frame();
    ASSERT_EQ(p.cameras.size(), 1u);
    ASSERT_EQ(p.cameras[0].opaque.size(), 2u);
    // Adding the two counts leaves open which material sorts first.
    EXPECT_EQ(p.cameras[0].opaque[0].instanceCount + p.cameras[0].opaque[1].instanceCount, 55u);
    const RenderStats& s = lastRenderStats();
    EXPECT_EQ(s.drawCalls, 2);
    EXPECT_EQ(s.instancedDraws, 2);
    EXPECT_EQ(s.instances, 55);
    // Twelve triangles a box, two for each face, make 660. The figure counts instances, so it must
    // stay the same when instancing is turned off below.
    EXPECT_EQ(s.triangles, 55 * 12);

    RenderOptions::get().instancing = false;
    frame();
    EXPECT_EQ(lastRenderStats().drawCalls, 55) << "one draw per renderer";
    EXPECT_EQ(lastRenderStats().triangles, 55 * 12);
}

TEST_F(FramePlanTest, InstancesCarryTheirOwnMatrixAndTint) {
    MeshRenderer* a = boxAt({1, 2, 10});
    MeshRenderer* b = boxAt({-3, 0, 12});
    b->color = Color(1, 0, 0, 1);
    b->object().setLocalScale({2, 2, 2});
    const FramePlan& p = frame();
    // Tint and scale differ between the two, yet they still share a draw, since both travel with
    // the instance.
    ASSERT_EQ(p.cameras[0].opaque.size(), 1u);
    const MeshBatch& batch = p.cameras[0].opaque[0];
    ASSERT_EQ(batch.instanceCount, 2u);
    // Both start false, so an instance missing from the batch fails just as a wrong tint does.
    bool sawA = false, sawB = false;
    for (uint32_t i = 0; i < 2; ++i) {
        const InstanceData& d = p.instances[batch.firstInstance + i];
        // The translation is in m[3]. The instances are recognised by it because their order
        // within the batch is not promised.
        Vec3 t{d.model.m[3][0], d.model.m[3][1], d.model.m[3][2]};
        if (t == a->object().position()) sawA = d.color == Color::white();
        if (t == b->object().position()) sawB = d.color == Color(1, 0, 0, 1) && d.model.m[0][0] == 2.0f;
    }
    EXPECT_TRUE(sawA);
    EXPECT_TRUE(sawB);
}

// A mirrored object turns its triangles round; it must not share a draw with unmirrored ones.
TEST_F(FramePlanTest, MirroredObjectsGetTheirOwnBatch) {
    boxAt({0, 0, 10});
    MeshRenderer* m = boxAt({2, 0, 10});
    // One negative axis flips the winding; the box is otherwise the same mesh and material as its
    // neighbour.
    m->object().setLocalScale({-1, 1, 1});
    const FramePlan& p = frame();
    ASSERT_EQ(p.cameras[0].opaque.size(), 2u);
    EXPECT_NE(p.cameras[0].opaque[0].mirrored, p.cameras[0].opaque[1].mirrored);
}

TEST_F(FramePlanTest, BlendedThingsDrawAfterOpaqueFarToNear) {
    auto glass = std::make_shared<Material>("Water");
    MeshRenderer* nearGlass = boxAt({0, 0, 5}, glass);
    boxAt({0, 0, 30}, glass);
    auto glow = std::make_shared<Material>("UnlitAdditive");
    boxAt({0, 0, 15}, glow);
    SceneObject* s = createObject("sprite");
    s->setPosition({0, 0, 20});
    auto* sprite = s->addComponent<SpriteRenderer>();
    sprite->sprite.texture = std::make_shared<Texture>(4, 4);
    // The farthest of all, yet it belongs in the opaque list, so its distance plays no part in the
    // blended order.
    boxAt({0, 2, 40});
    const FramePlan& p = frame();
    const CameraPass& c = p.cameras[0];
    EXPECT_EQ(c.opaque.size(), 1u);
    ASSERT_EQ(c.blended.size(), 4u);
    // 30 (glass), 20 (sprite), 15 (glow), 5 (glass): not merged across the others, since order matters.
    EXPECT_EQ(c.blended[0].kind, DrawKind::Mesh);
    EXPECT_EQ(c.blended[1].kind, DrawKind::Sprite);
    EXPECT_EQ(c.blended[2].kind, DrawKind::Mesh);
    // For a mesh entry, index points into blendedMeshes, not into the opaque list.
    EXPECT_EQ(c.blendedMeshes[c.blended[2].index].material, glow.get());
    EXPECT_EQ(c.blendedMeshes[c.blended[3].index].material, glass.get());
    EXPECT_TRUE(nearGlass->isVisible());
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_EQ(lastRenderStats().sprites, 1);
}

TEST_F(FramePlanTest, SpritesFaceTheCameraUnlessToldOtherwise) {
    camObj_->setEulerAngles({0, 90, 0});  // looking along +x
    SceneObject* s = createObject("sprite");
    s->setPosition({10, 0, 0});
    s->setLocalScale({-2, 1, 1});  // mirrored bubbles flip their picture
    auto* sr = s->addComponent<SpriteRenderer>();
    sr->sprite.texture = std::make_shared<Texture>(4, 4);
    sr->size = {1, 3};
    const FramePlan& p = frame();
    ASSERT_EQ(p.sprites.size(), 1u);
    // right and up reach from the centre to the edge, with the object's scale already in them.
    const SpriteInstance& si = p.sprites[0];
    Vec3 camRight = camObj_->right();
    EXPECT_NEAR(Vec3::dot(si.right, camRight), -1.0f, 1e-4f) << "half of 1 wide, times -2";
    // Half of 3 tall, times the y scale of 1.
    EXPECT_NEAR(si.up.y, 1.5f, 1e-4f);

    sr->faceCamera = false;
    const FramePlan& p2 = frame();
    // The unturned object's x axis is the world's. Facing this camera, which looks along +x, the
    // sprite would have its width along z and right.x near 0.
    EXPECT_NEAR(p2.sprites[0].right.x, -1.0f, 1e-4f) << "in the object's own x-y plane";
}

TEST_F(FramePlanTest, ProjectorsReachLitSurfacesInTheirVolumeOnly) {
    // High and far back, so that even the box at y = -60 is in view. A box without the pattern
    // then lacks it because of the projector, not because the camera culled it.
    camObj_->setPosition({0, 40, -80});
    camObj_->setEulerAngles({30, 0, 0});
    MeshRenderer* under = boxAt({0, -2, 10});
    MeshRenderer* tooDeep = boxAt({1, -60, 10});
    MeshRenderer* aside = boxAt({40, -2, 10});
    MeshRenderer* ignored = boxAt({-2, -2, 10});
    ignored->object().setLayer(4);
    boxAt({2, -2, 10}, std::make_shared<Material>("Water"));  // not lit: gets nothing
    auto mat = std::make_shared<Material>("Projector");
    SceneObject* po = createObject("caustics");
    // Turned to look straight down from y = 5, it reaches 10 units to each side and 20 down, to y
    // = -15. The box at y = -2 is inside; those at y = -60 and x = 40 are outside. The one on
    // layer 4 is inside but ignored.
    po->setPosition({0, 5, 10});
    po->setEulerAngles({90, 0, 0});
    auto* proj = po->addComponent<Projector>();
    proj->material = mat;
    proj->orthographicSize = 10;
    proj->farClip = 20;
    proj->ignoreLayers = 1 << 4;
    // The deepest box is about 135 units from the camera.
    cam_->farClip = 500;

    const FramePlan& p0 = frame();
    EXPECT_FALSE(p0.cameras[0].light.active) << "no texture yet, nothing to project";
    mat->setTexture("_ShadowTex", reef::MakeCausticFrame(0));
    // Red gives 1.0 x 0.5 x 0.8 = 0.4 and blue 0.25 x 0.5 x 0.8 = 0.1, the values expected below.
    mat->setColor("_Color", Color(1.0f, 0.5f, 0.25f, 0.5f));
    mat->setFloat("_Intensity", 0.8f);
    // The projected surfaces of a camera's opaque batches, by where they stand.
    auto projected = [](const FramePlan& p) {
        // The flag belongs to a whole batch, so reached and unreached boxes must be split even
        // when they share mesh and material.
        std::vector<Vec3> at;
        for (const MeshBatch& b : p.cameras[0].opaque)
            for (uint32_t k = 0; b.projected && k < b.instanceCount; ++k) {
                const Mat4& m = p.instances[b.firstInstance + k].model;
                at.push_back({m.m[3][0], m.m[3][1], m.m[3][2]});
            }
        return at;
    };
    {
        const FramePlan& p = frame();
        const ProjectedLight& l = p.cameras[0].light;
        ASSERT_TRUE(l.active);
        EXPECT_TRUE(p.cameras[0].projectors.empty()) << "the first projector needs no second pass";
        EXPECT_EQ(projected(p), std::vector<Vec3>{under->object().position()});
        EXPECT_NEAR(l.direction.y, -1.0f, 1e-5f);
        EXPECT_EQ(l.texture, mat->getTexture("_ShadowTex").get());
        EXPECT_NEAR(l.color.r, 0.4f, 1e-5f) << "colour x its alpha x intensity";
        EXPECT_NEAR(l.color.b, 0.1f, 1e-5f);
        EXPECT_EQ(lastRenderStats().projectorReceivers, 1);
        EXPECT_TRUE(tooDeep->isVisible() && aside->isVisible() && ignored->isVisible())
            << "the camera sees them all";
    }

    // A second projector over the box aside draws it again with its own material.
    auto mat2 = std::make_shared<Material>("Projector");
    mat2->setTexture("_ShadowTex", reef::MakeCausticFrame(1));
    SceneObject* po2 = createObject("second");
    // Covers x from 30 to 50, which takes in only the box aside.
    po2->setPosition({40, 5, 10});
    po2->setEulerAngles({90, 0, 0});
    auto* proj2 = po2->addComponent<Projector>();
    proj2->material = mat2;
    proj2->orthographicSize = 10;
    proj2->farClip = 20;
    const FramePlan& p = frame();
    EXPECT_EQ(projected(p), std::vector<Vec3>{under->object().position()}) << "the first one's light is unchanged";
    ASSERT_EQ(p.cameras[0].projectors.size(), 1u);
    const ProjectorPass& pp = p.cameras[0].projectors[0];
    EXPECT_EQ(pp.material, mat2.get());
    ASSERT_EQ(pp.receivers.size(), 1u);
    ASSERT_EQ(pp.receivers[0].instanceCount, 1u);
    const InstanceData& d = p.instances[pp.receivers[0].firstInstance];
    EXPECT_EQ(Vec3(d.model.m[3][0], d.model.m[3][1], d.model.m[3][2]), aside->object().position());
    // One receiver for each projector: the first is counted although it has no pass of its own.
    EXPECT_EQ(lastRenderStats().projectorReceivers, 2);
}

TEST_F(FramePlanTest, BrokenMeshIsSkippedWithOneWarning) {
    auto bad = std::make_shared<Mesh>("torn");
    std::vector<Vec3> pos{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Three vertices allow indices 0 to 2; the 7 is what makes the mesh unusable.
    std::vector<uint32_t> tri{0, 1, 7};
    bad->setPositions(pos);
    bad->setTriangles(tri);
    bad->recalculateBounds();
    MeshRenderer* r = boxAt({0, 0, 10}, nullptr, bad);
    frame();
    // The second frame would bring out a warning that repeats.
    frame();
    EXPECT_FALSE(r->isVisible());
    int count = 0;
    for (const auto& w : warnings_) count += w.find("torn") != std::string::npos;
    EXPECT_EQ(count, 1) << "said once, not every frame";
    EXPECT_TRUE(warned("past the 3 vertices"));
}

TEST_F(FramePlanTest, LensFlareFollowsTheSunOnScreen) {
    SceneObject* sunObj = createObject("sun");
    sunObj->setEulerAngles({0, 180, 0});  // shining along -z: the sun is ahead of the camera
    sunObj->addComponent<Light>();
    cam_->lensFlare = true;
    const FramePlan& p = frame();
    EXPECT_TRUE(p.cameras[0].flare.active);
    EXPECT_NEAR(p.cameras[0].flare.sunNdc.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.cameras[0].flare.strength, 1.0f, 1e-4f);
    sunObj->setEulerAngles({0, 0, 0});  // behind the camera
    EXPECT_FALSE(frame().cameras[0].flare.active);
    cam_->lensFlare = false;
    // The sun goes back into view first, so that only the camera's switch can account for the
    // missing flare.
    sunObj->setEulerAngles({0, 180, 0});
    EXPECT_FALSE(frame().cameras[0].flare.active);
}

TEST_F(FramePlanTest, UiQuadsBatchByTexture) {
    auto atlas = std::make_shared<Texture>(8, 8);
    auto& ui = frameUiDrawList();
    for (int i = 0; i < 3; ++i)
        ui.quads.push_back({{0, 0}, {10, 10}, {0, 0}, {1, 1}, Color::white(), atlas.get(), true});
    // Has no texture, so it parts the atlas quads around it: merging the last with the first three
    // would draw it beneath this one.
    ui.quads.push_back({{0, 0}, {10, 10}});
    ui.quads.push_back({{0, 0}, {10, 10}, {0, 0}, {1, 1}, Color::white(), atlas.get(), true});
    const FramePlan& p = frame();
    ASSERT_EQ(p.uiBatches.size(), 3u) << "drawing order is kept: atlas, plain, atlas";
    EXPECT_EQ(p.uiBatches[0].count, 3u);
    EXPECT_EQ(lastRenderStats().uiQuads, 5);
    EXPECT_TRUE(frameUiDrawList().quads.empty()) << "the list belongs to one frame";
}

// The figure the benchmark reports for the reef: everything that repeats shares one draw.
TEST_F(FramePlanTest, ReefSceneDrawsInAFewBatches) {
    // The reef scene brings its own camera and one is expected below. Destruction is deferred,
    // hence the flush before the scene is built; camObj_ and cam_ must not be used after it.
    destroy(camObj_);
    World::get().flushDestroyed();
    Engine::get().addSystem(std::make_shared<reef::OverlaySystem>());
    reef::Scene s = reef::BuildReefScene(60);
    const FramePlan& p = frame();
    const RenderStats& st = lastRenderStats();
    EXPECT_EQ(st.cameras, 1);
    int rocksSeen = 0;
    for (MeshRenderer* r : s.rocks) rocksSeen += r->isVisible();
    EXPECT_GT(rocksSeen, 30) << "most rocks are in view";
    // Every rock in view in one draw, or two: those the caustics reach and those they do not.
    int rockDraws = 0, rocksDrawn = 0;
    for (const MeshBatch& b : p.cameras[0].opaque)
        if (b.mesh == s.rocks[0]->mesh.get()) {
            ++rockDraws;
            rocksDrawn += static_cast<int>(b.instanceCount);
        }
    EXPECT_LE(rockDraws, 2);
    // Each visible rock is drawn exactly once, with none lost or doubled when the caustics split
    // the batch.
    EXPECT_EQ(rocksDrawn, rocksSeen);
    // The tiles are sixteen different meshes; everything else that repeats is merged.
    EXPECT_LE(st.drawCalls, 3 * 17 + 4)
        << "tiles and rocks (drawn, with caustics, in the shadow map), shafts, sea, "
           "sprite, UI";
    EXPECT_GT(st.shadowCasters, 30);
    EXPECT_EQ(st.sprites, 1);
    EXPECT_EQ(st.uiQuads, 1);
    EXPECT_GT(st.projectorReceivers, 0);
    EXPECT_TRUE(p.cameras[0].projectors.empty()) << "the caustics are a light of the lit shader: no second pass";
    // Copied out now, so that the comparison does not hang on what st and p show after the next
    // frame.
    const int batched = st.drawCalls, casters = st.shadowCasters;
    const int casterDraws = static_cast<int>(p.shadow.casters.size());
    RenderOptions::get().instancing = false;
    frame();
    // Splitting a draw of n instances adds n - 1 calls. With 50 rocks in 2 draws and 45 casters in
    // 3, that would be 48 + 42 = 90 more.
    EXPECT_EQ(lastRenderStats().drawCalls - batched, (rocksSeen - rockDraws) + (casters - casterDraws))
        << "only the merged draws split up";
}

TEST_F(FramePlanTest, SceneUnloadRestoresTheDefaultLook) {
    RenderSettings::get().fog = true;
    RenderSettings::get().fogColor = Color(1, 0, 0);
    Engine::get().system<RenderSystem>()->sceneUnloaded();
    EXPECT_FALSE(RenderSettings::get().fog);
    // Compared with freshly built settings, so the test holds whatever the default colour is.
    EXPECT_EQ(RenderSettings::get().fogColor, RenderSettings{}.fogColor);
}

TEST_F(FramePlanTest, ScreenshotWithoutPixelsIsRefusedClearly) {
    requestScreenshot(::testing::TempDir() + "null-shot.png");
    frame();
    EXPECT_TRUE(warned("draws no pixels"));
    // The refused request is dropped, not kept waiting for a later frame.
    EXPECT_FALSE(screenshotPending());
}

}  // namespace
}  // namespace dive
