// The coral field on the real loader and physics: rays down onto a ground of box colliders, the depth, avoid and
// normal tests, nine corals for every ten points in clusters of the grid, at most ten chests, the tilt, and the
// visibility pass that follows the camera and the quality level.
#include "environment/corals.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/render/mesh_renderer.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/render/render_group.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/scene/world.hpp"
#include "support/game_harness.hpp"

namespace dive::test {
namespace {

using nlohmann::json;

struct Ground {
    float top = -40.0f;     // height of the ground's upper face at the boat
    float tilt = 0.0f;      // degrees about z
};

struct FieldSetup {
    Ground ground;
    int maxCount = 400;
    float minDepth = 30.0f;
    float maxDepth = 0.0f;
    float normalFactor = 1.0f;
    json avoid = json::array();  // objects: {"name", "position"}
    bool camera = false;
};

class CoralField : public ::testing::Test {
protected:
    void SetUp() override { game = std::make_unique<GameHarness>(); }
    void TearDown() override { game.reset(); }

    void Load(const FieldSetup& s) {
        json objects = json::array();
        objects.push_back({{"name", "Boat"}});
        // A slab far wider than the 400 x 400 the field samples; its upper face passes through (0, top, 0).
        objects.push_back({{"name", "Ground"}, {"position", {0, s.ground.top, 0}}, {"rotation", {0, 0, s.ground.tilt}},
                           {"components", {{{"type", "BoxCollider"}, {"fields", {{"center", {0, -1, 0}}, {"size", {900, 2, 900}}}}}}}});
        json avoidRefs = json::array();
        for (const json& a : s.avoid) {
            objects.push_back({{"name", a["name"]}, {"position", a["position"]}});
            avoidRefs.push_back(a["name"]);
        }
        if (s.camera)
            objects.push_back({{"name", "Cam"}, {"tag", "MainCamera"}, {"position", {0, -30, 0}},
                               {"components", {{{"type", "Camera"}}}}});
        objects.push_back({{"name", "Reef"},
                           {"components",
                            {{{"type", "Corals"},
                              {"fields",
                               {{"boat", "Boat"}, {"corals", {"starfish"}}, {"chest", "chest"}, {"avoid", avoidRefs},
                                {"maxCount", s.maxCount}, {"minDepth", s.minDepth}, {"maxDepth", s.maxDepth}, {"normalFactor", s.normalFactor}}}}}}});
        SceneLoader::loadSceneFromText(json{{"objects", objects}}.dump(), "reef.json", "reef");
        field = findObject("Reef")->getComponent<Corals>();
        ASSERT_NE(field, nullptr);
    }
    std::vector<const Coral*> Planted() const {
        std::vector<const Coral*> all;
        for (const CoralCluster& c : field->clusters)
            for (const Coral& k : c.corals) all.push_back(&k);
        return all;
    }
    static int Chests() {
        int n = 0;
        for (const auto& o : World::get().objects())
            if (!o->destroyPending() && o->name() == "Chest(Clone)") ++n;
        return n;
    }
    std::unique_ptr<GameHarness> game;
    Corals* field = nullptr;
};

TEST_F(CoralField, TenThousandAcceptedPointsGiveNineThousandCoralsInTheirClustersAndAtMostTenChests) {
    FieldSetup s;
    s.maxCount = 10000;
    Load(s);
    EXPECT_EQ(field->size, 20.0f);
    EXPECT_EQ(field->start, Vec3(-200, -200, -200));
    const auto planted = Planted();
    ASSERT_EQ(planted.size(), 9000u);
    EXPECT_EQ(Chests(), 10);
    // No coral grows through a chest: the few standing next to one are hidden, the rest are left alone.
    int hidden = 0;
    for (const Coral* k : planted) {
        bool nearChest = false;
        for (const auto& o : World::get().objects())
            if (!o->destroyPending() && o->name() == "Chest(Clone)")
                nearChest |= std::hypot(k->p.x - o->position().x, k->p.z - o->position().z) < Corals::kChestClearance;
        EXPECT_EQ(k->coral->activeFlag(), !nearChest);
        hidden += nearChest ? 1 : 0;
    }
    EXPECT_LT(hidden, 10 * 4);
    EXPECT_GT(hidden, 0) << "the fixture should put some corals next to a chest";
    std::set<int> ids;
    for (const CoralCluster& c : field->clusters) {
        EXPECT_TRUE(ids.insert(c.id).second) << "one cluster per cell";
        ASSERT_TRUE(c.obj && c.objlow);
        EXPECT_EQ(c.obj->name(), "Cluster " + std::to_string(c.id));
        EXPECT_EQ(c.objlow->name(), "High " + std::to_string(c.id));
        EXPECT_EQ(c.objlow->parent(), c.obj.get());
        EXPECT_EQ(c.obj->position(), Vec3{});
        for (size_t i = 0; i < c.corals.size(); ++i) {
            const Coral& k = c.corals[i];
            EXPECT_EQ(field->Pos2Cluster(k.p), c.id);
            ASSERT_TRUE(k.coral);
            // The first coral of a cluster goes under its root, the second under "High", and so on.
            EXPECT_EQ(k.coral->parent(), i % 2 == 0 ? c.obj.get() : c.objlow.get());
            EXPECT_NEAR(Vec3::distance(k.coral->position(), k.p), 0.0f, 1e-3f);
            EXPECT_NEAR(k.p.y, -40.0f, 1e-3f);
        }
    }
}

struct DepthCase {
    const char* name;
    float top, minDepth;
    bool planted;
    float maxDepth = 0.0f;
};
class SeabedDepth : public CoralField, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(SeabedDepth, OnlyPointsStrictlyBelowTheMinimumDepthCount) {
    FieldSetup s;
    s.ground.top = GetParam().top;
    s.minDepth = GetParam().minDepth;
    s.maxDepth = GetParam().maxDepth;
    Load(s);
    EXPECT_EQ(!Planted().empty(), GetParam().planted);
    EXPECT_EQ(Chests() > 0, GetParam().planted);
    // The physics engine's hit heights carry rounding, so the exact boundary is checked on the test itself.
    EXPECT_FALSE(field->DeepEnough(-field->minDepth));
    EXPECT_TRUE(field->DeepEnough(std::nextafter(-field->minDepth, -1000.0f)));
}
INSTANTIATE_TEST_SUITE_P(Cases, SeabedDepth,
                         ::testing::Values(DepthCase{"a_hair_above_the_depth", -29.99f, 30.0f, false},
                                           DepthCase{"just_below", -30.01f, 30.0f, true},
                                           DepthCase{"shallower", -25.0f, 30.0f, false},
                                           DepthCase{"shallow_site", -20.0f, 15.0f, true},
                                           DepthCase{"within_the_max_depth", -40.0f, 30.0f, true, 45.0f},
                                           DepthCase{"beyond_the_max_depth", -40.0f, 30.0f, false, 35.0f}),
                         [](const auto& i) { return std::string(i.param.name); });

struct AvoidCase {
    const char* name;
    float height;     // of the avoid objects
    bool keepsClear;  // no coral or chest within 3 units (horizontally) of any of them
};
class AvoidObjects : public CoralField, public ::testing::WithParamInterface<AvoidCase> {};

TEST_P(AvoidObjects, KeepTheirSurroundingsClearOnlyWhenTheyAreNearTheRaysStart) {
    FieldSetup s;
    s.maxCount = 4000;
    // A grid of them round the boat, where the samples are densest.
    std::vector<Vec2> spots;
    for (int i = -3; i <= 3; ++i)
        for (int j = -3; j <= 3; ++j) {
            spots.push_back({i * 6.0f, j * 6.0f});
            s.avoid.push_back({{"name", "Avoid" + std::to_string(spots.size())},
                               {"position", {i * 6.0f, GetParam().height, j * 6.0f}}});
        }
    Load(s);
    int near = 0;
    for (const Coral* k : Planted())
        for (Vec2 a : spots)
            if (Vec2::distance({k->p.x, k->p.z}, a) < 3.0f) ++near;
    if (GetParam().keepsClear) EXPECT_EQ(near, 0);
    else EXPECT_GT(near, 10);
}
INSTANTIATE_TEST_SUITE_P(Cases, AvoidObjects,
                         ::testing::Values(AvoidCase{"at_the_rays_start", -5.0f, true},
                                           AvoidCase{"three_above", -2.0f, false},
                                           AvoidCase{"three_below", -8.0f, false}),
                         [](const auto& i) { return std::string(i.param.name); });

struct SlopeCase {
    const char* name;
    float tilt, normalFactor;
    bool chests;
};
class Slopes : public CoralField, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(Slopes, ChestsNeedFlatGroundAndCoralsLeanWithTheNormalFactor) {
    FieldSetup s;
    s.ground.top = -150.0f;  // deep enough that even the slope's high side lies below the minimum depth
    s.ground.tilt = GetParam().tilt;
    s.normalFactor = GetParam().normalFactor;
    Load(s);
    EXPECT_EQ(Chests() > 0, GetParam().chests);
    const Vec3 normal = Quat::euler(0, 0, GetParam().tilt) * Vec3::up();
    const Vec3 expectedUp = (Vec3::up() * (1.0f - s.normalFactor) + normal * s.normalFactor).normalized();
    const auto planted = Planted();
    ASSERT_FALSE(planted.empty());
    for (const Coral* k : planted) EXPECT_GT(Vec3::dot(k->coral->up(), expectedUp), 0.9999f);
}
INSTANTIATE_TEST_SUITE_P(Cases, Slopes,
                         ::testing::Values(SlopeCase{"flat_upright", 0.0f, 1.0f, true},
                                           SlopeCase{"gentle_along_the_normal", 24.0f, 1.0f, true},
                                           SlopeCase{"just_too_steep_for_chests", 26.0f, 1.0f, false},
                                           SlopeCase{"halfway", 24.0f, 0.5f, true},
                                           SlopeCase{"no_tilt_keeps_the_templates_rotation", 26.0f, 0.0f, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(CoralField, ThePointsCellIsTruncatedTowardZeroAndTheSphereTestCountsTouching) {
    FieldSetup s;
    s.maxCount = 10;
    Load(s);
    struct Cell {
        Vec3 p;
        int id;
    };
    for (Cell c : {Cell{{0, 5, 0}, 210}, Cell{{-200, 0, -200}, 0}, Cell{{199.9f, -50, -200}, 19},
                   Cell{{-200, 0, 199.9f}, 380}, Cell{{-180.01f, 0, -160.0f}, 40}, Cell{{-219.0f, 0, -200}, 0}})
        EXPECT_EQ(field->Pos2Cluster(c.p), c.id) << c.p.x << ", " << c.p.z;
    const Vec3 lo{0, 0, 0}, hi{2, 2, 2};
    EXPECT_TRUE(CoralCluster::intersectsWith(lo, hi, {1, 1, 1}, 0.1f));   // inside
    EXPECT_TRUE(CoralCluster::intersectsWith(lo, hi, {5, 1, 1}, 3.0f));   // touching
    EXPECT_FALSE(CoralCluster::intersectsWith(lo, hi, {5, 1, 1}, 2.99f));
    EXPECT_TRUE(CoralCluster::intersectsWith(lo, hi, {4, 4, 1}, 2.8285f));  // past a corner
    EXPECT_FALSE(CoralCluster::intersectsWith(lo, hi, {4, 4, 1}, 2.828f));
}

class Visibility : public CoralField {
protected:
    void SetUp() override {
        CoralField::SetUp();
        QualitySettings::setQualityLevel(1);
        FieldSetup s;
        s.maxCount = 3000;
        s.camera = true;
        Load(s);
        cam = findObject("Cam");
        // A cluster near the boat, and where its cell's centre lies.
        cluster = &field->clusters.front();
        const int column = cluster->id % Corals::kGridCells, row = cluster->id / Corals::kGridCells;
        centre = {field->start.x + 20.0f * (column + 0.5f), -30.0f, field->start.z + 20.0f * (row + 0.5f)};
    }
    void TearDown() override {
        QualitySettings::setQualityLevel(1);
        CoralField::TearDown();
    }
    void CameraAt(Vec3 offset) {
        cam->setPosition(centre + offset);
        game->frames(1);
    }
    SceneObject* cam = nullptr;
    CoralCluster* cluster = nullptr;
    Vec3 centre;
};

TEST_F(Visibility, AClusterExactlyAtTheRadiusIsHiddenAndJustInsideShown) {
    CameraAt({40.0f, 0, 0});
    EXPECT_FALSE(cluster->obj->activeFlag());
    EXPECT_FALSE(cluster->visible);
    CameraAt({39.9f, 25.0f, 0});  // height plays no part
    EXPECT_TRUE(cluster->obj->activeFlag());
    EXPECT_TRUE(cluster->objlow->activeFlag());
    // A frame without change switches nothing, however many clusters there are.
    game->frames(1);
    EXPECT_EQ(field->lastSwitches(), 0);
    CameraAt({0, 0, -40.0f});
    EXPECT_FALSE(cluster->obj->activeFlag());
    EXPECT_TRUE(cluster->objlow->activeFlag()) << "hidden with its root; its own flag is left alone";
}

TEST_F(Visibility, LowQualityHidesHighNextFrameAndShrinksTheRadiusFromFortyToThirty) {
    CameraAt({35.0f, 0, 0});
    ASSERT_TRUE(cluster->obj->activeFlag());
    ASSERT_TRUE(cluster->objlow->activeFlag());
    QualitySettings::setQualityLevel(0);
    game->frames(1);
    EXPECT_FALSE(cluster->obj->activeFlag()) << "35 is past the low radius";
    CameraAt({29.0f, 0, 0});
    EXPECT_TRUE(cluster->obj->activeFlag());
    EXPECT_FALSE(cluster->objlow->activeFlag()) << "only every second coral at low quality";
    EXPECT_EQ(field->VisibleRadius(0), 30.0f);
    EXPECT_EQ(field->VisibleRadius(1), 40.0f);
    QualitySettings::setQualityLevel(1);
    game->frames(1);
    EXPECT_TRUE(cluster->objlow->activeFlag());
}

TEST_F(Visibility, CoralsHaveFadedOutWhenTheirClusterSwitchesSoNothingPops) {
    // The camera swims across the grid at both levels; at every frame a cluster is switched on or off, each of its
    // corals must lie beyond its renderer's reach, fade band included (nothing is drawn of it either side of the
    // switch). The reach must still be most of the radius for corals near their cell's centre.
    for (int q : {1, 0}) {
        SCOPED_TRACE(q);
        QualitySettings::setQualityLevel(q);
        CameraAt({-75.0f, 2.0f, 3.0f});
        std::vector<bool> was;
        for (const CoralCluster& c : field->clusters) was.push_back(c.obj->activeFlag());
        int switched = 0;
        float longest = 0.0f;
        for (float x = -75.0f; x <= 75.0f; x += 0.5f) {
            CameraAt({x, 2.0f, 3.0f});
            const Vec3 eye = cam->position();
            for (size_t i = 0; i < field->clusters.size(); ++i) {
                const CoralCluster& c = field->clusters[i];
                if (c.obj->activeFlag() == was[i]) continue;
                was[i] = c.obj->activeFlag();
                ++switched;
                for (const Coral& k : c.corals) {
                    const MeshRenderer* r = k.coral->getComponent<MeshRenderer>();
                    ASSERT_NE(r, nullptr);
                    longest = std::max(longest, r->drawDistance);
                    const float seen = Vec3::distance(eye, r->worldBounds().center) * QualitySettings::lodDistanceScale(q);
                    EXPECT_GE(seen, r->drawDistance * (1.0f + MeshRenderer::kLodFade))
                        << "a coral of cluster " << c.id << " would pop " << (c.obj->activeFlag() ? "in" : "out");
                }
            }
        }
        EXPECT_GT(switched, 4);
        EXPECT_GT(longest, 0.7f * field->VisibleRadius(q) * QualitySettings::lodDistanceScale(q) / (1.0f + MeshRenderer::kLodFade));
        // Clusters well inside the radius draw whole, with no limit of their own: the reef reaches the radius.
        const Vec3 eye = cam->position();
        int whole = 0;
        for (const CoralCluster& c : field->clusters) {
            const Vec3 cell = field->CellCentre(c.id);
            if (std::hypot(cell.x - eye.x, cell.z - eye.z) > field->VisibleRadius(q) - 8.0f) continue;
            for (const Coral& k : c.corals) {
                EXPECT_EQ(k.coral->getComponent<MeshRenderer>()->drawDistance, 0.0f) << "cluster " << c.id;
                ++whole;
            }
        }
        EXPECT_GT(whole, 0);
    }
}

TEST_F(Visibility, EachClusterIsCulledAsOneGroupOfBothItsHalves) {
    const RenderGroup* group = cluster->obj->getComponent<RenderGroup>();
    ASSERT_NE(group, nullptr);
    cam->setRotation(Quat::euler(0, -90.0f, 0));  // looking back toward the cell's centre
    CameraAt({15.0f, 0, 0});
    EXPECT_EQ(group->members().size(), cluster->corals.size());
    EXPECT_TRUE(group->isVisible());
    cam->setRotation(Quat::euler(0, 90.0f, 0));  // and away from it
    game->frames(1);
    EXPECT_FALSE(group->isVisible());
}

}  // namespace
}  // namespace dive::test
