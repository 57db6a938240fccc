// The light and water effects in the real dive sites: what the scene files and templates wire up, seen through a
// whole dive of the first site (on the boat, then under water) and the placement in every site.
#include <cmath>

#include "environment/caustics_animator.hpp"
#include "environment/god_rays.hpp"
#include "environment/underwater_fog.hpp"
#include "environment/view_camera.hpp"
#include "flow/dive_fixture.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/projector.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/scene/world.hpp"

namespace dive::test {
namespace {

class SiteLightTest : public DiveTest {
protected:
    static Vec2 SeabedFog() {
        const SwitchFog* s = findObject("Seabed")->getComponent<SwitchFog>();
        const MeshRenderer* r = s ? s->rend.get() : nullptr;
        if (!r || !r->material) return {-1, -1};
        return {r->material->getFloat("_FogStart", -1), r->material->getFloat("_FogEnd", -1)};
    }
    static bool SeaColourOn() {
        const auto& v = RenderSettings::get().shaderValues;
        const auto it = v.find("SeaWater");
        return it != v.end() && it->second.w > 0.5f;
    }
    static SceneObject* Caustics() { return ScaleSwitch::instance ? ScaleSwitch::instance->caust.get() : nullptr; }
};

TEST_F(SiteLightTest, TheFirstSiteTurnsToUnderWaterLightWithTheDive) {
    game->load("level1");
    game->frames(2);
    const int level = QualitySettings::getQualityLevel();
    ASSERT_GE(level, 1) << "the site starts at a level above the lowest";

    // On the boat: the air's fog distances, no caustics, the colours as they are.
    EXPECT_EQ(SeabedFog(), (Vec2{500, 600}));
    ASSERT_NE(Caustics(), nullptr) << "the mode switch knows the caustics";
    EXPECT_FALSE(Caustics()->activeInTree());
    EXPECT_FALSE(SeaColourOn());

    ASSERT_TRUE(RunUntil([] { return BoxShows("tutorial"); }, 10.0f));
    TapWhenSettled("Canvas/Dialog/Ok");
    ASSERT_TRUE(RunUntil([] { return ScaleSwitch::instance->underwater; }, 10.0f));
    game->frames(2);

    EXPECT_EQ(SeabedFog(), SwitchFog::Distances(true, level));
    EXPECT_TRUE(Caustics()->activeInTree());
    const Projector* projector = Caustics()->getComponent<Projector>();
    ASSERT_TRUE(projector && projector->material);
    EXPECT_NE(projector->material->getTexture("_ShadowTex"), nullptr);
    EXPECT_TRUE(SeaColourOn());

    // The curtains hang from the surface round the diver's camera; the fog wall stands at its far clip ahead.
    const Camera* cam = ActiveViewCamera();
    ASSERT_NE(cam, nullptr);
    const Vec3 c = cam->object().position();
    const GodRays* rays = findObject("GodRays")->getComponent<GodRays>();
    ASSERT_TRUE(rays && rays->mf);
    EXPECT_TRUE(rays->sun) << "the site's sun slants the curtains";
    const Vec3 top = rays->mf->positions()[0];
    EXPECT_EQ(top.y, 0.0f);
    EXPECT_LT(Vec2(top.x - c.x, top.z - c.z).length(), 100.0f);
    EXPECT_NE(rays->mr->material->mainTexture(), nullptr);
    const UnderwaterFog* wall = findObject("FogWall")->getComponent<UnderwaterFog>();
    ASSERT_TRUE(wall && wall->mf);
    const Vec3 a = wall->mf->positions()[0], b = wall->mf->positions()[1];
    const Vec3 mid = (a + b) * 0.5f;
    EXPECT_NEAR(Vec2(mid.x - c.x, mid.z - c.z).length(), cam->farClip - 5.0f, 0.5f);

    // Within a breath and a half the diver breathes out; the vents bubble within their longest pause.
    int fromDiver = 0, fromVents = 0;
    for (int i = 0; i < static_cast<int>(8.5f / kDiveStep) && (fromDiver == 0 || fromVents == 0); ++i) {
        game->frames(1);
        for (const auto& o : World::get().objects()) {
            if (o->destroyPending()) continue;
            fromDiver += o->name() == "RegulatorBubble(Clone)";
            fromVents += o->name() == "Bubble(Clone)";
        }
    }
    EXPECT_GT(fromDiver, 0);
    EXPECT_GT(fromVents, 0);
}

// Every dive site places the light template, points it at its own sun and gives its seabed the fog distances.
TEST_F(SiteLightTest, EveryDiveSiteHasTheLightWiredToItsSun) {
    for (const char* site : {"level1", "level2", "level4", "level5"}) {
        SCOPED_TRACE(site);
        game->load(site);
        game->frames(1);
        SceneObject* sun = findObject("Sun");
        ASSERT_NE(sun, nullptr);
        const GodRays* rays = findObject("GodRays") ? findObject("GodRays")->getComponent<GodRays>() : nullptr;
        ASSERT_NE(rays, nullptr);
        EXPECT_EQ(rays->sun.get(), sun->getComponent<Light>());
        EXPECT_NE(findObject("FogWall"), nullptr);
        EXPECT_NE(findObject("SeaWater"), nullptr);
        ASSERT_NE(Caustics(), nullptr);
        EXPECT_NE(Caustics()->getComponent<CausticsAnimator>(), nullptr);
        EXPECT_EQ(SeabedFog(), (Vec2{500, 600}));
    }
}

}  // namespace
}  // namespace dive::test
