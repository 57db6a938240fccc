#pragma once
// A fresh process for each core test: an empty world, a private settings directory, English unless a test
// says otherwise, the ad service stepped with the frame (as the app does), and every log line captured.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/ad_service.hpp"
#include "platform/ads/ad_system.hpp"
#include "platform/device/device.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/storage/active_build_settings.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/time/loop.hpp"
#include "platform/time/time.hpp"

namespace dive::test {

// 1/64 s is exact in binary, so time adds up without drift.
inline constexpr float kStep = 1.0f / 64.0f;

class LogCapture {
public:
    LogCapture() {
        previous_ = setLogSink([this](LogLevel level, std::string_view text) {
            (level == LogLevel::Plain ? plain : warnings).emplace_back(text);
        });
        setLogQuiet(true);
    }
    ~LogCapture() {
        setLogQuiet(false);
        setLogSink(previous_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    int count(std::string_view line) const {
        int n = 0;
        for (const auto& l : plain) n += l == line;
        return n;
    }
    bool anyContains(std::string_view part) const {
        for (const auto* list : {&plain, &warnings})
            for (const auto& l : *list)
                if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> plain, warnings;

private:
    LogSink previous_;
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::get().reset();
        installAdSystem();  // the ad service reports outcomes from the frame, as in the game
        if (activeBuildSettings().ads.gameId.empty())
            setActiveBuildSettings(BuildSettings::load(assetPath("build_settings.json")));
        AdService::instance().setScript(AdScript::watchToEnd());
        AdService::instance().setOffline(false);
        Device::setLanguageOverride("en");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("reefdive-core-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        ASSERT_TRUE(SettingsStore::instance().open(dir_));
    }
    void TearDown() override {
        // A video left playing would leak its outcome into the next test.
        for (int i = 0; i < 1000 && AdService::instance().video().playing; ++i)
            AdService::instance().update(0.1f);
        AdService::instance().update(0.0f);
        Engine::get().reset();
        Device::setLanguageOverride("");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    static void Frames(int n, float dt = kStep) {
        for (int i = 0; i < n; ++i) Engine::get().runFrame(dt);
    }
    // Runs whole frames until at least `seconds` of game time have passed.
    static void Seconds(float seconds, float dt = kStep) {
        const double end = time::gameSeconds() + seconds - 1e-6;
        while (time::gameSeconds() < end) Engine::get().runFrame(dt);
    }
    static void Load(const std::string& json, const std::string& sceneName = "test") {
        SceneLoader::loadSceneFromText(json, sceneName + ".json", sceneName);
    }
    const std::filesystem::path& configDir() const { return dir_; }

    LogCapture log;

private:
    std::filesystem::path dir_;
};

}  // namespace dive::test
