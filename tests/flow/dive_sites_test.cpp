// Every dive site, whole: from the menu's own button through the real loader into the site, a dive played by the
// autopilot through the player's sticks and taps until every chest is found, up and back to the menu, with no
// warning on the way; and the same seed plays the same dive again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "core/animated_button.hpp"
#include "core/localized_string.hpp"
#include "diver/dive_autopilot.hpp"
#include "exploration/chest_tally.hpp"
#include "marine/shoal_manager.hpp"
#include "platform/log/log.hpp"
#include "platform/math/random.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/time.hpp"
#include "platform/ui/text_label.hpp"
#include "support/game_harness.hpp"

namespace dive::test {
namespace {

struct Site {
    const char* operation;  // the menu operation its button calls
    const char* scene;
    const char* label;      // what the button says, in English
};

// One row per dive site that is a whole dive.
const Site kSites[] = {
    {"Level_1", "level1", "Donator, France"},
    {"Level_2", "level2", "Galapagos, Equador"},
    {"Level_3", "level5", "Coral reef"},
    {"Level_4", "level4", "Port Royale"},
};

// Long frames (five physics steps each) keep a whole dive to seconds of wall time; the physics still steps at its
// own rate. A dive is twenty game minutes at most, and a few seconds more to fade back to the menu.
constexpr float kStep = 0.1f;
constexpr float kLongestRun = 1260.0f;

// What a headless run reports at its end, less the wall time.
struct Summary {
    std::string scene;
    long frames = 0;
    double gameSeconds = 0;
    size_t objects = 0;
    int chestsFound = 0, chestsTotal = 0;
    bool operator==(const Summary&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Summary& s) {
    return os << s.scene << ", " << s.frames << " frames, " << s.gameSeconds << " s, " << s.objects << " objects, chests "
              << s.chestsFound << "/" << s.chestsTotal;
}

struct Dive {
    Summary summary;
    bool reachedSite = false;
    std::vector<std::string> loads;     // "Load level: ..." lines
    std::vector<std::string> warnings;  // all warning lines of the run
};

Dive PlayFromMenu(const Site& site, uint64_t seed) {
    Dive d;
    GameHarness game;
    game.step = kStep;
    // Keep the harness's own capture and count the warnings as well.
    LogSink previous = setLogSink({});
    setLogSink([&d, previous](LogLevel level, std::string_view text) {
        const std::string line(text);
        if (level == LogLevel::Warning) d.warnings.push_back(line);
        if (line.rfind("Load level: ", 0) == 0) d.loads.push_back(line);
        if (previous) previous(level, text);
    });
    random::initState(seed);
    DiveAutopilot::install({site.operation});
    game.load("menu");

    // The button that starts this site says its name.
    bool labelled = false;
    game.frames(2);
    for (AnimatedButton* b : allComponentsOfType<AnimatedButton>()) {
        const bool calls = std::any_of(b->activate.calls.begin(), b->activate.calls.end(),
                                       [&](const SceneEvent::Call& c) { return c.operation == site.operation; });
        if (!calls) continue;
        const TextLabel* label = b->object().getComponentInTree<TextLabel>();
        labelled = label && label->text == site.label;
    }
    EXPECT_TRUE(labelled) << "the menu's button for " << site.scene << " reads \"" << site.label << "\"";

    long frames = 2;
    while (!DiveAutopilot::finished() && time::gameSeconds() < kLongestRun) {
        game.frames(1);
        ++frames;
        if (game.sceneName() == site.scene) d.reachedSite = true;
    }
    d.summary = {game.sceneName(), frames, std::round(time::gameSeconds() * 1e4) / 1e4, World::get().objectCount(),
                 ChestTally::current().found, ChestTally::current().total};
    setLogSink(previous);
    return d;
}

class DiveSites : public ::testing::TestWithParam<std::tuple<Site, int>> {};

TEST_P(DiveSites, AWholeDiveFromTheMenuFindsEveryChestAndComesBack) {
    const auto& [site, seed] = GetParam();
    const Dive d = PlayFromMenu(site, static_cast<uint64_t>(seed));
    EXPECT_TRUE(d.reachedSite) << d.summary;
    ASSERT_EQ(d.loads.size(), 1u);
    EXPECT_EQ(d.loads[0], std::string("Load level: ") + site.scene);
    EXPECT_TRUE(DiveAutopilot::finished()) << "the dive did not end within the dive time: " << d.summary;
    EXPECT_EQ(d.summary.scene, "menu");
    EXPECT_EQ(d.summary.chestsTotal, 10) << d.summary;
    EXPECT_EQ(d.summary.chestsFound, d.summary.chestsTotal) << d.summary;
    // A whole dive gives no warning at all: a missing template, a bad field or a lost reference would say so here.
    for (const std::string& w : d.warnings) ADD_FAILURE() << "warning: " << w;
}

std::string Name(const ::testing::TestParamInfo<std::tuple<Site, int>>& info) {
    return std::string(std::get<0>(info.param).scene) + "_seed" + std::to_string(std::get<1>(info.param));
}
INSTANTIATE_TEST_SUITE_P(Sites, DiveSites, ::testing::Combine(::testing::ValuesIn(kSites), ::testing::Values(1, 2, 3)), Name);

class DiveSiteRepeat : public ::testing::TestWithParam<Site> {};

TEST_P(DiveSiteRepeat, TheSameSeedPlaysTheSameDive) {
    const Site& site = GetParam();
    const Summary first = PlayFromMenu(site, 7).summary, again = PlayFromMenu(site, 7).summary;
    EXPECT_EQ(first, again);
    EXPECT_GT(first.chestsFound, 0) << "a dive that found nothing proves little: " << first;
}
// Until its first goal (five seconds in) a shoal heads for the goal its scene gives it: its own place, not the
// world's origin at the boat, so no shoal starts its dive swimming up out of the reef.
TEST_P(DiveSiteRepeat, ShoalsKeepToTheirOwnPlaceUntilTheirFirstGoal) {
    const Site& site = GetParam();
    GameHarness game;
    game.step = 0.05f;
    random::initState(3);
    game.load(site.scene);
    const auto shoals = allComponentsOfType<ShoalManager>();
    ASSERT_FALSE(shoals.empty());
    game.seconds(4.5f);
    for (const ShoalManager* shoal : shoals) {
        Vec3 centre;
        for (const auto& f : shoal->allFish) centre += f->position() / static_cast<float>(shoal->allFish.size());
        EXPECT_LT(Vec3::distance(centre, shoal->object().position()), 2.0f) << shoal->object().path();
    }
}
std::string SiteName(const ::testing::TestParamInfo<Site>& p) { return p.param.scene; }
INSTANTIATE_TEST_SUITE_P(Sites, DiveSiteRepeat, ::testing::ValuesIn(kSites), SiteName);

}  // namespace
}  // namespace dive::test
