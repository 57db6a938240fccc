// The one runtime assembly: the systems a frame needs, the game's hooks with them, and a clear error for bad data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/audio/audio_system.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/scene/assets.hpp"
#include "platform/time/loop.hpp"
#include "platform/ui/ui_system.hpp"

namespace dive::test {
namespace {

// A function-local static is built on first use, so the hooks can write to it whatever the order
// in which static objects are set up.
std::vector<std::string>& Seen() {
    static std::vector<std::string> s;
    return s;
}
// Registered out of order on purpose: the order number decides.
REEFDIVE_RUNTIME_HOOK(second, 20, [](RuntimeParts& p) {
    // Records whether physics already existed and which width arrived, proving that hooks run
    // after the systems are in place and see the caller's options.
    Seen().push_back(std::string("second:") + (Engine::get().system<PhysicsSystem>() ? "physics" : "none") + ":" +
                     std::to_string(p.options.width));
});
REEFDIVE_RUNTIME_HOOK(first, 10, [](RuntimeParts& p) {
    Seen().push_back(std::string("first:") + (p.audio.service().library().contains("button") ? "sounds" : "silent"));
});

class Runtime : public ::testing::Test {
protected:
    void SetUp() override {
        setLogQuiet(true);
        // The process id keeps test runs going on at the same time out of each other's directory.
        dir_ = std::filesystem::temp_directory_path() / ("reefdive-runtime-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        Engine::get().reset();
        setLogQuiet(false);
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::filesystem::path dir_;
};

TEST_F(Runtime, AssemblesTheSystemsThenRunsTheGameHooksInOrderEachTime) {
    RuntimeOptions ro;
    ro.settingsDir = dir_.string();
    ro.width = 640;
    ro.fixedFrameStep = 0.02f;
    // The second pass assembles again without a reset in between. Clearing the record first means
    // a hook that ran twice in one assembly would show up as an extra entry.
    for (int run = 0; run < 2; ++run) {
        Seen().clear();
        assembleRuntime(ro);
        // The game's clips come from the game's own hook, which runs first of all (order 0).
        EXPECT_EQ(Seen(), (std::vector<std::string>{"first:sounds", "second:physics:640"}));
        EXPECT_NE(Engine::get().system<AudioSystem>(), nullptr);
        EXPECT_NE(Engine::get().system<UiSystem>(), nullptr);
        EXPECT_FLOAT_EQ(Engine::get().options().fixedFrameStep, 0.02f);
    }
}

TEST_F(Runtime, BadBuildSettingsAreBadDataThatNamesTheFile) {
    const std::string oldRoot = assetRoot();
    // The temporary stream closes at the end of this statement, so the file is complete before
    // assembleRuntime reads it.
    std::ofstream(dir_ / "build_settings.json") << "{ \"qualityLevels\": 3 }";
    setAssetRoot(dir_.string());
    RuntimeOptions ro;
    ro.settingsDir = dir_.string();
    try {
        assembleRuntime(ro);
        ADD_FAILURE() << "accepted";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.kind, RuntimeError::Kind::BadData);
        EXPECT_NE(std::string(e.what()).find("build_settings.json"), std::string::npos) << e.what();
    }
    // The asset root is global, so it goes back for the tests that follow; the checks above are
    // non-fatal and still reach this line.
    setAssetRoot(oldRoot);
}

}  // namespace
}  // namespace dive::test
