// The reef's dressing, loaded through the real loader with the real templates and run frame by frame: plants
// scattered on the sand (standing on it, within their ring and scales, the same bed from the same seed, nothing
// where there is no seabed), and the motes wandering round their box without leaving it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "marine/drifting_motes.hpp"
#include "marine/random_motion.hpp"
#include "platform/math/random.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/time/loop.hpp"

namespace dive::test {
namespace {

using json = nlohmann::json;

class Dressing : public ::testing::Test {
protected:
    void SetUp() override { Engine::get().reset(); }
    void TearDown() override { Engine::get().reset(); }
    static SceneObject* Load(json objects) {
        SceneLoader::loadSceneFromText(json{{"objects", objects}}.dump(), "dressing.json", "dressing");
        Engine::get().runFrame(0.02f);
        return findObject("Dressing");
    }
};

// Sand whose top is at y = -9, under the half x > 0 only; the bed is centred on the edge of it.
json ScatterScene(int seed, json templates) {
    return json::array(
        {{{"name", "Sand"},
          {"position", {5, -10, 0}},
          {"components", json::array({{{"type", "BoxCollider"}, {"fields", {{"size", {10, 2, 40}}}}}})}},
         {{"name", "Dressing"},
          {"position", {0, -3, 0}},
          {"components", json::array({{{"type", "SeabedScatter"},
                                       {"fields",
                                        {{"templates", templates},
                                         {"count", 60},
                                         {"radius", 6},
                                         {"innerRadius", 2},
                                         {"minScale", 0.5},
                                         {"maxScale", 1.5},
                                         {"seed", seed}}}}})}}});
}

struct Placed {
    std::string name;
    Vec3 at;
    float scale;
    bool operator==(const Placed&) const = default;
};

std::vector<Placed> Bed(SceneObject* dressing) {
    std::vector<Placed> out;
    for (SceneObject* c : dressing->children()) out.push_back({c->name(), c->position(), c->worldScale().y});
    return out;
}

TEST_F(Dressing, PlantsStandOnTheSandInTheirRingAndScalesTheSameBedFromTheSameSeed) {
    random::initState(1);
    const std::vector<Placed> first = Bed(Load(ScatterScene(4, {"kelp", "seagrass"})));
    // Only the half with sand under it gets plants; the rest are skipped, not left floating.
    ASSERT_GT(first.size(), 15u);
    EXPECT_LT(first.size(), 45u);
    bool kelp = false, grass = false;
    for (const Placed& p : first) {
        SCOPED_TRACE(p.name);
        EXPECT_NEAR(p.at.y, -9.0f, 1e-3f);
        EXPECT_GE(p.at.x, -1e-3f);
        const float r = std::hypot(p.at.x, p.at.z);
        EXPECT_GE(r, 2.0f - 1e-3f);
        EXPECT_LE(r, 6.0f + 1e-3f);
        // The template's own scale (kelp 4, seagrass 1) times the drawn one.
        const float base = p.name == "kelp(Clone)" ? 4.0f : 1.0f;
        EXPECT_GE(p.scale, 0.5f * base - 1e-4f);
        EXPECT_LE(p.scale, 1.5f * base + 1e-4f);
        kelp = kelp || p.name == "kelp(Clone)";
        grass = grass || p.name != "kelp(Clone)";
    }
    EXPECT_TRUE(kelp && grass);
    // Another engine seed, the same bed; another bed seed, another bed.
    Engine::get().reset();
    random::initState(99);
    EXPECT_EQ(Bed(Load(ScatterScene(4, {"kelp", "seagrass"}))), first);
    Engine::get().reset();
    EXPECT_NE(Bed(Load(ScatterScene(5, {"kelp", "seagrass"}))), first);
    // Nothing to scatter: nothing placed, and the scene goes on.
    Engine::get().reset();
    EXPECT_TRUE(Bed(Load(ScatterScene(4, json::array()))).empty());
}

TEST_F(Dressing, MotesWanderRoundTheirBoxWithoutLeavingIt) {
    random::initState(3);
    const json motes = {{"type", "DriftingMotes"},
                        {"fields", {{"count", 150}, {"extents", {4, 2, 3}}, {"wander", 1.0}, {"frequency", 0.5}}}};
    SceneObject* d = Load(json::array({{{"name", "Dressing"},
                                        {"position", {10, -20, 5}},
                                        {"components", json::array({motes})}}}));
    ASSERT_EQ(d->children().size(), 150u);
    std::vector<Vec3> start;
    for (SceneObject* m : d->children()) {
        ASSERT_NE(m->getComponent<SpriteRenderer>(), nullptr);
        start.push_back(m->localPosition());
    }
    // A minute of drifting: every speck moves, none further out than the box plus half its reach.
    const Vec3 bound{4.0f + 0.5f * RandomMotion::fbmNorm, 2.0f + 0.5f * RandomMotion::fbmNorm,
                     3.0f + 0.5f * RandomMotion::fbmNorm};
    std::vector<float> strayed(start.size(), 0.0f);
    for (int f = 0; f < 600; ++f) {
        Engine::get().runFrame(0.1f);
        for (size_t i = 0; i < start.size(); ++i) {
            const Vec3 p = d->children()[i]->localPosition();
            strayed[i] = std::max(strayed[i], Vec3::distance(p, start[i]));
            ASSERT_LE(std::fabs(p.x), bound.x) << "frame " << f;
            ASSERT_LE(std::fabs(p.y), bound.y) << "frame " << f;
            ASSERT_LE(std::fabs(p.z), bound.z) << "frame " << f;
        }
    }
    for (float s : strayed) EXPECT_GT(s, 0.1f);
}

}  // namespace
}  // namespace dive::test
