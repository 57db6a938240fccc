#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "content/landmarks/dropoff_wall.hpp"
#include "content/landmarks/lava_arch.hpp"
#include "content/seabed/seabed_terrain.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"

namespace dive {
namespace {

TEST(Landmarks, MeshesStayLowPolyAndTheirFarLevelFitsTheNearOnesBounds) {
    struct Case {
        const char* name;
        std::function<MeshPtr(LandmarkDetail)> build;
        int nearTriangles, farTriangles;  // as the headers state them
    };
    const Case cases[] = {
        {"arch", [](LandmarkDetail d) { return buildLavaArch(3, 26.0f, 15.0f, 2.6f, 3.0f, d); }, 1700, 170},
        {"pillar", [](LandmarkDetail d) { return buildLavaPillar(3, 9.0f, d); }, 290, 60},
        {"buttress", [](LandmarkDetail d) { return buildReefButtress(3, 100.0f, 4.7f, d); }, 700, 110},
        {"pinnacle", [](LandmarkDetail d) { return buildReefPinnacle(3, 80.0f, 6.0f, d); }, 1300, 170},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshPtr near = c.build(LandmarkDetail::Near), far = c.build(LandmarkDetail::Far);
        for (const MeshPtr& m : {near, far}) EXPECT_EQ(m->validate(), "");
        EXPECT_NEAR(near->triangleCount(), c.nearTriangles, c.nearTriangles * 0.3);
        EXPECT_NEAR(far->triangleCount(), c.farTriangles, c.farTriangles * 0.3);
        // Culling goes by the near mesh's bounds: the far level must not poke out of them by more than a little.
        const Vec3 slack = near->bounds().extents * 0.08f;
        const Vec3 lo = far->bounds().min() - (near->bounds().min() - slack);
        const Vec3 hi = (near->bounds().max() + slack) - far->bounds().max();
        EXPECT_GE(std::min({lo.x, lo.y, lo.z, hi.x, hi.y, hi.z}), 0.0f);
        // The same seed builds the same rock.
        EXPECT_EQ(c.build(LandmarkDetail::Near)->positions(), near->positions());
    }
}

class LandmarkScene : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::get().reset();
        SceneLoader::clearTemplateCache();
        previous_ = setLogSink([this](LogLevel l, std::string_view t) {
            if (l == LogLevel::Warning) warnings_.emplace_back(t);
        });
        setLogQuiet(true);
    }
    void TearDown() override {
        setLogQuiet(false);
        setLogSink(previous_);
        Engine::get().reset();
    }
    // A seabed and one landmark through the loader, then a physics step so the colliders are in the world.
    void load(const std::string& seabedFields, const std::string& landmark) {
        SceneLoader::loadSceneFromText(R"({"objects": [{"name": "Seabed", "components": [{"type": "SeabedTerrain",
            "fields": {"seed": 4, "size": 300.0, "resolution": 121, "rocks": 0, "apron": 0, )" + seabedFields + R"(}}]},
            )" + landmark + "]}",
                                       "site.json", "site");
        Engine::get().addSystem(std::make_shared<PhysicsSystem>());
        Engine::get().runFrame(0.02f);
    }
    static float ground(float x, float z) { return SeabedTerrain::active()->field().heightAt(x, z); }
    LogSink previous_;
    std::vector<std::string> warnings_;
};

TEST_F(LandmarkScene, TheArchStandsOnTheSeabedAndFishProbesMeetIt) {
    load(R"("depth": -30.0, "shape": "LavaField", "ridgeHeight": 8.0)",
         R"({"name": "Lava arch", "position": [20, 0, -10], "rotation": [0, 30, 0], "components": [{"type": "LavaArch",
             "fields": {"seed": 2, "span": 26.0, "height": 15.0, "pillars": 3}}]})");
    SceneObject* arch = findObject("Lava arch");
    ASSERT_NE(arch, nullptr);
    EXPECT_NEAR(arch->position().y, ground(20, -10), 1e-3f);
    EXPECT_EQ(arch->find("Arch")->getComponent<MeshRenderer>()->lods.size(), 1u);
    // Both feet reach below the ground they stand on; the crown stands about its height above it.
    const Vec3 right = arch->right();
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 foot = arch->position() + right * (13.0f * side * 0.9f);
        auto down = Physics::raycast(foot + Vec3{0, 40, 0}, Vec3::down(), 80.0f, 1);
        ASSERT_TRUE(down.has_value());
        EXPECT_GT(down->point.y, ground(foot.x, foot.z)) << "the rock, not the seabed, is under the foot";
    }
    // Fish probe on layer mask 1: a ray toward the crown from either side hits rock, not open water; under the
    // crown the arch is open down to the seabed.
    const Vec3 crown = arch->position() + Vec3{0, 15.0f, 0};
    const Vec3 across = arch->forward();
    for (float side : {-1.0f, 1.0f}) {
        auto hit = Physics::raycast(crown + across * (30.0f * side), across * -side, 60.0f, 1);
        ASSERT_TRUE(hit.has_value());
        EXPECT_LT(Vec3::distance(hit->point, crown), 8.0f);
    }
    auto under = Physics::raycast(arch->position() + Vec3{0, 6.0f, 0}, across, 40.0f, 1);
    EXPECT_TRUE(!under || under->distance > 4.0f) << "the arch's opening is blocked";
    EXPECT_EQ(arch->find("Pillar 2")->parent(), arch);
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(LandmarkScene, ButtressesStandOnTheRimAndPinnaclesRiseFromTheDeep) {
    load(R"("depth": -22.0, "hills": 3.0, "shape": "DropOff", "dropDistance": 50.0, "dropDepth": 80.0, "shapeDirection": 90.0)",
         R"({"name": "Wall", "components": [{"type": "DropOffWall", "fields": {"seed": 3, "buttresses": 7,
             "spacing": 14.0, "pinnacles": 2, "pinnacleOffset": 20.0}}]})");
    SceneObject* wall = findObject("Wall");
    ASSERT_NE(wall, nullptr);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const SceneObject* b = wall->find("Buttress " + std::to_string(i));
        ASSERT_NE(b, nullptr);
        const Vec3 p = b->position();
        // On the rim (the drop-off faces +x): reef top just behind, deep water a little way in front.
        EXPECT_GT(p.x, 30.0f);
        EXPECT_LT(p.x, 100.0f);
        EXPECT_GT(ground(p.x - 8.0f, p.z), -40.0f);
        EXPECT_LT(ground(p.x + 30.0f, p.z), -70.0f);
        EXPECT_NEAR(p.y, ground(p.x - 5.0f, p.z), 6.0f);
    }
    for (int i = 0; i < 2; ++i) {
        const SceneObject* pin = wall->find("Pinnacle " + std::to_string(i));
        ASSERT_NE(pin, nullptr);
        const Vec3 foot = pin->position();
        EXPECT_LT(foot.y, -80.0f);  // on the deep floor
        // Its top stays under the reef top: a ray down onto it lands well below the surface and well above its foot.
        auto top = Physics::raycast({foot.x, 0.0f, foot.z}, Vec3::down(), 200.0f, 1);
        ASSERT_TRUE(top.has_value());
        EXPECT_LT(top->point.y, -25.0f);
        EXPECT_GT(top->point.y, foot.y + 30.0f);
    }
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(LandmarkScene, AWallWithoutADropOffSaysSoAndBuildsNothing) {
    load(R"("depth": -22.0)", R"({"name": "Wall", "components": [{"type": "DropOffWall"}]})");
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("Wall"), std::string::npos);
    EXPECT_EQ(findObject("Wall")->childCount(), 0);
}

}  // namespace
}  // namespace dive
