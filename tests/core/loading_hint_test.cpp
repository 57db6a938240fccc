/*
 * Checks that the loading label is hidden from creation, appears on the frame after
 * SceneChangeStarted, and is hidden again once the next scene has loaded.
 */
#include "core/loading_hint.hpp"

#include <gtest/gtest.h>

#include "core_test_support.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/text_label.hpp"

namespace dive::test {
namespace {

constexpr const char* kCover = R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ],
    "children": [ { "name": "Loading", "components": [ { "type": "UiRect" },
        { "type": "TextLabel", "fields": { "text": "Loading" } }, { "type": "LoadingHint" } ] } ] } ] })";

using LoadingHintTest = CoreTest;

TEST_F(LoadingHintTest, ShowsOnlyWhileASceneChangeIsUnderWay) {
    Load(kCover);
    // Looks the label up on every call, because the second Load replaces the scene and a stored
    // pointer would still refer to the old label.
    auto label = [] { return findObject("Canvas/Loading")->getComponent<TextLabel>(); };
    EXPECT_FALSE(label()->enabled()) << "hidden from creation, before any frame draws it";
    Frames(5);
    EXPECT_FALSE(label()->enabled()) << "a cover that only hides a settings change loads nothing";
    LoadingHint::SceneChangeStarted();
    Frames(1);
    EXPECT_TRUE(label()->enabled());
    // The started flag is static and outlives the old scene, so the load itself has to clear it.
    Load(kCover, "level1");
    EXPECT_FALSE(LoadingHint::SceneChanging()) << "the new scene has arrived";
    EXPECT_FALSE(label()->enabled());
}

}  // namespace
}  // namespace dive::test
