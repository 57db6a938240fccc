/*
 * Gives each test a clean start and puts the process-wide state back afterwards: engine, log sink,
 * asset root and the controller and clip caches. A test builds a controller from text, runs fixed
 * frames and then counts the captured log lines. A fixture that overrides SetUp or TearDown must
 * call these versions too.
 */
#pragma once
// Shared by the animation tests: a fresh engine with the animation system, captured log lines, a scratch asset
// root, and a controller built from inline JSON.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/animation/animation_controller.hpp"
#include "platform/animation/animation_system.hpp"
#include "platform/animation/clip_loader.hpp"
#include "platform/animation/controller_loader.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"

namespace dive::test {

// Fifty frames make one second.
inline constexpr float kFrame = 0.02f;

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::get().reset();
        installAnimationSystem();
        // Tests may use different asset roots, so nothing cached under one may carry over to the
        // next.
        clearControllerCache();
        clearClipCache();
        setAssetRoot(REEFDIVE_SOURCE_DIR "/assets");
        previousSink_ = setLogSink([this](LogLevel level, std::string_view text) {
            lines_.push_back({level, std::string(text)});
        });
        setLogQuiet(true);
    }
    void TearDown() override {
        // The engine is reset while the sink still captures, so lines logged during the reset go
        // to this fixture.
        Engine::get().reset();
        setLogSink(previousSink_);
        setLogQuiet(false);
        setAssetRoot(REEFDIVE_SOURCE_DIR "/assets");
        clearControllerCache();
        clearClipCache();
        if (!scratch_.empty()) std::filesystem::remove_all(scratch_);
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::get().runFrame(kFrame);
    }
    // A controller on a new object, running the given JSON.
    AnimationController* Controlled(const std::string& json, const std::string& objectName = "Diver") {
        SceneObject* o = createObject(objectName);
        auto* ac = o->addComponent<AnimationController>();
        ac->setController(parseController(json, "test.json", "test"));
        return ac;
    }

    // Lines logged at `level` that contain `part`.
    int Logged(LogLevel level, const std::string& part) const {
        int n = 0;
        // A line counts once, however often the text occurs in it.
        for (auto& l : lines_)
            if (l.level == level && l.text.find(part) != std::string::npos) ++n;
        return n;
    }
    std::string AllLines() const {
        std::string s;
        for (auto& l : lines_) s += l.text + "\n";
        return s;
    }

    // A private asset root holding the given files ("controllers/x.json" -> text).
    void UseScratchAssets(const std::vector<std::pair<std::string, std::string>>& files) {
        // Test info exists only while a test runs, so call this from a test or its SetUp, before
        // loading assets: the caches are not cleared here.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        // Parameterised names contain slashes, which would nest directories: "Cases/Suite.Name/0"
        // becomes "Cases_Suite.Name_0".
        for (char& c : name)
            if (c == '/') c = '_';
        scratch_ = std::filesystem::path(::testing::TempDir()) /
                   ("reefdive-anim-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(scratch_);
        for (auto& [rel, text] : files) {
            auto p = scratch_ / rel;
            std::filesystem::create_directories(p.parent_path());
            // The temporary stream closes at the end of the statement, so the text is written out
            // before a loader reads it.
            std::ofstream(p) << text;
        }
        // With no files given, the loop creates nothing; the root must exist all the same.
        std::filesystem::create_directories(scratch_);
        setAssetRoot(scratch_.string());
    }

private:
    struct Line {
        LogLevel level;
        std::string text;
    };
    std::vector<Line> lines_;
    LogSink previousSink_;
    std::filesystem::path scratch_;
};

}  // namespace dive::test
