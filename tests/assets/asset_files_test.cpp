// Every scene and template file of assets/ goes through the real loader in the real runtime: a file that only a
// player would find broken fails here first.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/log/log.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/scene/world.hpp"
#include "support/game_harness.hpp"

namespace dive::test {
namespace {

namespace fs = std::filesystem;

// Names of the JSON files under assets/<folder>, as the loader names them ("fish", "ui/button").
std::vector<std::string> AssetNames(const std::string& folder) {
    std::vector<std::string> names;
    const fs::path root = fs::path(assetRoot()) / folder;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().extension() == ".json")
            names.push_back(fs::relative(e.path(), root).replace_extension().generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Errors(const GameHarness& g) {
    std::vector<std::string> out;
    for (const auto& l : g.logLines())
        if (l.find("cannot") != std::string::npos) out.push_back(l);
    return out;
}

TEST(AssetFiles, EverySceneLoadsAndRunsAFrame) {
    const auto scenes = AssetNames("scenes");
    ASSERT_FALSE(scenes.empty());
    for (const auto& name : scenes) {
        SCOPED_TRACE(name);
        GameHarness g;
        g.load(name);
        EXPECT_EQ(g.sceneName(), name);
        EXPECT_GT(World::get().objectCount(), 0u);
        g.frames(2);
        EXPECT_TRUE(Errors(g).empty()) << Errors(g).front();
    }
}

TEST(AssetFiles, EveryTemplateBuildsAloneAndOneRootTemplatesClone) {
    const auto templates = AssetNames("templates");
    ASSERT_FALSE(templates.empty());
    for (const auto& name : templates) {
        SCOPED_TRACE(name);
        GameHarness g;
        SceneLoader::clearTemplateCache();
        std::shared_ptr<const ObjectTemplate> t;
        try {
            t = SceneLoader::loadTemplate(name);
        } catch (const SceneError& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        // Placed alone, every path the template writes must lead inside it.
        try {
            SceneLoader::loadSceneFromText(R"({"objects": [{"template": ")" + name + R"("}]})", "scenes/alone.json", "alone");
        } catch (const SceneError& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        if (t->rootCount() == 1) {
            EXPECT_NE(clone(*t), nullptr);
        }
        g.frames(2);
        EXPECT_TRUE(Errors(g).empty()) << Errors(g).front();
    }
}

}  // namespace
}  // namespace dive::test
