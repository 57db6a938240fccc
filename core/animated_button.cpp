#include "core/animated_button.hpp"

#include <cmath>

#include "core/audio_manager.hpp"
#include "core/localized_string.hpp"
#include "core/slide_distance.hpp"
#include "core/slide_step.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/time.hpp"
#include "platform/ui/button.hpp"

namespace dive {

REEFDIVE_COMPONENT(AnimatedButton);

namespace {
constexpr float kSlideInPace = 2.0f;
constexpr float kOverlayGrowthPerSecond = 10.0f;
// The action fires once the button is within a fifth of the slide distance of its parked place.
constexpr float kActivationShare = 0.2f;
}  // namespace

void AnimatedButton::visit(Fields& f) {
    f("animatedElement", animatedElement);
    f("text", text);
    f("delay", delay);
    f("activate", activate);
    f.op("Hide", [this] { Hide(); });
    f.op("Show", [this] { Show(); });
}

void AnimatedButton::start() {
    btn = getComponent<UiRect>();
    if (!btn) {
        logWarning("AnimatedButton on '", object().path(), "' has no UiRect; it cannot slide");
    } else {
        pos = btn->localPosition();
        btn->setLocalPosition(pos + Vec3{SlideDistance(object()), 0.0f, 0.0f});
    }
    ShowOverlay(false);
    if (animatedElement) defaultSize = animatedElement->size();
    if (text && LocalizedString::instance)
        text->text = LocalizedString::instance->Localize(text->text, false);
    if (auto* button = getComponent<Button>()) {
        button->addListener([self = Ref<AnimatedButton>(this)] {
            if (self) self->Tap();
        });
    } else {
        logWarning("AnimatedButton on '", object().path(), "' has no Button to tap");
    }
}

void AnimatedButton::update() {
    const float dt = time::frameSeconds();
    if (delay > 0.0f) {
        delay -= dt;
        return;
    }
    if (!btn) return;
    const Vec3 now = btn->localPosition();
    if (!hide) {
        btn->setLocalPosition(now + (pos - now) * SlideFraction(dt, kSlideInPace));
        return;
    }

    const float w = SlideDistance(object());
    const Vec3 target = pos + Vec3{w, 0.0f, 0.0f};
    const Vec2 overlay = animatedElement ? animatedElement->size() : Vec2{btn->width(), 0.0f};
    const float bw = btn->width();
    // The slide starts slowly while the overlay is narrow and reaches full pace as it fills the button. A
    // button with no width has nothing to fill and simply leaves at full pace.
    const float f = bw > 0.0f ? std::fabs(bw - overlay.x) / bw : 0.0f;
    const Vec3 next = now + (target - now) * SlideFraction(dt, std::max(0.0f, 1.0f - f));
    btn->setLocalPosition(next);

    if ((target - next).length() < w * kActivationShare && callevent && !activated) {
        callevent = false;
        // Marked before running: the action may well call Show on this button again.
        activated = true;
        activate.invoke();
    }
    if (animatedElement)
        animatedElement->setSize({overlay.x + dt * (bw - overlay.x) * kOverlayGrowthPerSecond, overlay.y});
}

void AnimatedButton::Tap() {
    callevent = true;
    hide = true;
    ShowOverlay(true);
    AudioManager::Sfx("button");
}

void AnimatedButton::Hide() {
    hide = true;
    ShowOverlay(true);
}

void AnimatedButton::Show() {
    hide = false;
    ShowOverlay(false);
    // Before start the rest size is not known yet; start takes it from the overlay as the scene made it.
    if (animatedElement && wasStarted()) animatedElement->setSize(defaultSize);
    activated = false;
}

void AnimatedButton::ShowOverlay(bool on) {
    if (animatedElement) animatedElement->object().setActive(on);
}

}  // namespace dive
