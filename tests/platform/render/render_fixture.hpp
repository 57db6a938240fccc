/*
 * Clears the engine's global state before each test and collects logged warnings so that a test
 * can ask for them with warned(). The log sink is swapped in SetUp and must be put back in
 * TearDown.
 */
#pragma once
// A fresh engine for each render test: no objects, no systems, default look and quality.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/log.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/render/render_options.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/render/render_stats.hpp"
#include "platform/render/render_target.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"
#include "platform/ui/draw_list.hpp"

namespace dive {

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::get().reset();
        RenderSettings::resetToDefaults();
        QualitySettings::reset();
        RenderOptions::get() = RenderOptions{};
        RenderTarget::reset();
        frameUiDrawList().clear();
        // The sink captures this fixture, so it must not outlive it. Plain messages are dropped;
        // other levels are kept.
        previousSink_ = setLogSink([this](LogLevel level, std::string_view text) {
            if (level != LogLevel::Plain) warnings_.emplace_back(text);
        });
        setLogQuiet(true);
    }
    void TearDown() override {
        // Runs before the old sink returns, so messages logged while objects are torn down still
        // land in warnings_.
        Engine::get().reset();
        setLogSink(previousSink_);
        setLogQuiet(false);
    }
    bool warned(std::string_view part) const {
        for (const auto& w : warnings_)
            if (w.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> warnings_;
    LogSink previousSink_;
};

}  // namespace dive
