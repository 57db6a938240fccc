#pragma once
// UI scene tests: the real UI system routing scripted taps, and a window of 1280 x 720 pixels on which the
// canvases (authored at 1920 x 1080) scale their layout by two thirds.
#include <memory>

#include "core_test_support.hpp"
#include "platform/input/scripted_input.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_system.hpp"

namespace dive::test {

inline constexpr float kWindowWidth = 1280.0f;
// The main camera's 1280 pixels in canvas units.
inline constexpr float kSlide = 1920.0f;

class UiTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        installUiSystem();
        script_ = std::make_shared<ScriptedInput>();
        installScriptedInput(script_);
    }
    // A press on the middle of the element this frame and the release the next, as a finger does.
    void Tap(const SceneObject& element) {
        const UiRect* r = element.getComponent<UiRect>();
        ASSERT_NE(r, nullptr) << element.path();
        TapAt(r->worldRect().center());
    }
    void TapAt(Vec2 pixel) {
        script_->tapAt(time::gameSeconds(), pixel);
        Frames(2);
    }
    static Vec2 At(const SceneObject& element) { return element.getComponent<UiRect>()->anchoredPosition; }

private:
    std::shared_ptr<ScriptedInput> script_;
};

}  // namespace dive::test
