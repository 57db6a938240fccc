/*
 * Runs the UI twice per frame, once for input and once for drawing. beginFrame builds frame_,
 * routes the pointers through router_, feeds the sticks and then runs the clicks; render builds
 * drawFrame_ with the draw list and puts the cover and the statistics on top. Keeping two frames
 * means that hit tests go on using the start-of-frame layout after rendering. The ad cover, if one
 * is active, takes pointer input away from the buttons and sticks.
 */
#include "platform/ui/ui_system.hpp"

#include <memory>

#include "platform/input/input.hpp"
#include "platform/ui/ad_overlay.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/draw_list.hpp"
#include "platform/ui/font_library.hpp"
#include "platform/ui/joystick.hpp"
#include "platform/ui/sprites.hpp"
#include "platform/ui/stats_overlay.hpp"

namespace dive {

AdCover* UiSystem::activeAdCover() {
    if (AdOverlay* o = showingAdOverlay()) return o;
    return defaultCover_.showing() ? &defaultCover_ : nullptr;
}

void UiSystem::beginFrame() {
    buildUiFrame(frame_, nullptr);
    AdCover* cover = activeAdCover();
    std::vector<PointerEvent> events = collectPointerEvents();

    // The primary pointer, judged before and after routing so a release that ends a press still counts as UI.
    const PointerEvent* primary = events.empty() ? nullptr : &events.front();
    int64_t primaryId = primary ? primary->id : kMousePointerId;
    Vec2 primaryAt = primary ? primary->position : InputState::get().mousePosition;
    bool heldBefore = router_.holds(primaryId);

    // Only on the frame the cover appears. Releasing on each frame would also drop presses made on
    // the cover, and their release could never reach tap.
    if (cover && !coverWasUp_) router_.releaseAll();
    coverWasUp_ = cover != nullptr;
    std::vector<Ref<Button>> clicks = router_.route(frame_, events, cover);

    // Sticks: the pointer that holds each one (routing already moved it), else nothing; then the pad.
    const InputState& in = InputState::get();
    for (Joystick* j : UiRegistry<Joystick>::all()) {
        // A stick that is disabled or under the cover is released and told that no pad is
        // connected, so neither kind of input drives it.
        bool usable = j->enabledAndActive() && !cover;
        bool held = false;
        if (usable)
            for (auto& e : events)
                held = held || (router_.joystickOf(e.id) == j);
        if (!held) j->release();
        j->setGamepad(usable && in.padConnected, in.padLeft, in.padRight);
        j->settle();
    }

    pointerOverUi_ = cover != nullptr || heldBefore || router_.holds(primaryId) || frame_.hit(primaryAt) != nullptr;

    // Clicks run last, when sticks and pointerOverUi_ are settled, because a handler may change
    // the scene. Each ref is checked just before use, as an earlier click may have destroyed the
    // button.
    for (auto& b : clicks)
        if (Button* btn = b.get()) btn->click();
}

void UiSystem::render() {
    UiDrawList& list = frameUiDrawList();
    list.clear();
    buildUiFrame(drawFrame_, &list);
    if (AdCover* cover = activeAdCover()) cover->emit(list);
    if (frameStatsOverlayShown())
        emitFrameStatsOverlay(list, frameStatsReadout(), InputState::get().screenWidth, InputState::get().screenHeight);
}

void UiSystem::sceneUnloaded() {
    // Presses and hit targets belong to the old scene; with both target lists emptied, none of its
    // elements can be hit before the next layout.
    router_.releaseAll();
    frame_.targets.clear();
    drawFrame_.targets.clear();
    pointerOverUi_ = false;
}

void UiSystem::shutdown() {
    sceneUnloaded();
    frameUiDrawList().clear();
}

bool UiSystem::isPointerOverUi() {
    const UiSystem* s = Engine::get().system<UiSystem>();
    return s && s->pointerOverUi();
}

UiSystem& installUiSystem() {
    if (UiSystem* s = Engine::get().system<UiSystem>()) return *s;
    prepareSprites();
    regularFont();
    auto s = std::make_shared<UiSystem>();
    // Taken before the pointer is moved away; the move hands over ownership, but the object stays
    // at its address.
    UiSystem& ref = *s;
    Engine::get().addSystem(std::move(s));
    return ref;
}

}  // namespace dive
