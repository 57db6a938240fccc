/*
 * Turns touches or the mouse into pointer events and decides which button, stick or cover each
 * press belongs to. The state is captures_, a map from pointer id to what the press landed on: a
 * press makes an entry, later events with that id act through it, and the release erases it. route
 * ends by calling updateButtonStates, which sets button looks from the captures that are left. The
 * events passed in must include held pointers in each frame, because a capture without an event is
 * dropped.
 */
#include "platform/ui/ui_pointers.hpp"

#include "platform/input/input.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/ad_cover.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/joystick.hpp"

namespace dive {

std::vector<PointerEvent> collectPointerEvents() {
    std::vector<PointerEvent> out;
    const InputState& in = InputState::get();
    if (!in.touches.empty()) {
        for (const Touch& t : in.touches) out.push_back({t.id, t.position, t.began, t.ended});
        return out;
    }
    // An idle mouse gives no event. mouseUp is tested too, so that the frame of the release still
    // reports one.
    if (in.mouseHeld || in.mouseDown || in.mouseUp) out.push_back({kMousePointerId, in.mousePosition, in.mouseDown, in.mouseUp});
    return out;
}

Joystick* UiPointerRouter::joystickOf(int64_t id) const {
    auto it = captures_.find(id);
    return it == captures_.end() ? nullptr : it->second.joystick.get();
}

// Ends presses without clicks. The buttons' looks are reset here as well, since no route call need
// follow.
void UiPointerRouter::releaseAll() {
    for (auto& [id, c] : captures_)
        if (Joystick* j = c.joystick.get()) j->release();
    captures_.clear();
    for (auto& b : shownButtons_)
        if (Button* btn = b.get()) btn->setPointerState(false, false);
    shownButtons_.clear();
}

// Works in a fixed order: drop captures that lost their pointer or must yield to the cover, handle
// the events, then refresh the looks. Clicks are only collected, so no click handler runs while
// captures_ is being walked.
std::vector<Ref<Button>> UiPointerRouter::route(const UiFrame& frame, const std::vector<PointerEvent>& events,
                                                AdCover* cover) {
    std::vector<Ref<Button>> clicks;
    // Presses whose pointer is gone without a release (focus lost, touches reset) end without a click.
    for (auto it = captures_.begin(); it != captures_.end();) {
        bool present = false;
        for (auto& e : events) present = present || e.id == it->first;
        if (!present) {
            if (Joystick* j = it->second.joystick.get()) j->release();
            it = captures_.erase(it);
        } else {
            ++it;
        }
    }
    if (cover) {
        // The cover takes the screen: nothing under it may keep a press.
        for (auto it = captures_.begin(); it != captures_.end();) {
            if (!it->second.onCover) {
                if (Joystick* j = it->second.joystick.get()) j->release();
                it = captures_.erase(it);
            } else {
                ++it;
            }
        }
    }

    for (const PointerEvent& e : events) {
        if (e.down) {
            // A second press with an id that is still captured replaces the first, which ends
            // without a click. Its stick is released before the entry goes, because the entry is
            // what links the pointer to the stick.
            if (auto old = captures_.find(e.id); old != captures_.end()) {
                if (Joystick* j = old->second.joystick.get()) j->release();
                captures_.erase(old);
            }
            Capture c;
            c.pressedAt = e.position;
            if (cover) {
                c.onCover = true;
                captures_[e.id] = c;
            } else if (const UiHitTarget* t = frame.hit(e.position)) {
                // A target that is not interactable leaves both refs empty, but the capture is
                // still stored.
                if (t->interactable) {
                    if (t->joystick)
                        c.joystick = t->joystick;
                    else
                        c.button = t->button;
                }
                captures_[e.id] = c;  // even a plain panel keeps its press away from the world
            }
        }
        // Looked up after the press is handled, so a press and release in one event go through
        // both steps. A pointer that went down outside the UI has no entry and is ignored until
        // its next press.
        auto it = captures_.find(e.id);
        if (it == captures_.end()) continue;
        Capture& c = it->second;
        Joystick* j = c.joystick.get();
        // A stick switched off during a drag is let go, but the capture stays, so the pointer
        // still counts as held by the UI until it is released.
        if (j && !j->enabledAndActive()) {
            j->release();
            c.joystick.reset();
            j = nullptr;
        }
        if (j) {
            if (e.up)
                j->release();
            else
                j->hold(e.position);
        }
        if (e.up) {
            if (c.onCover && cover) cover->tap(c.pressedAt, e.position);
            if (Button* b = c.button.get()) {
                const UiHitTarget* t = frame.hit(e.position);
                // The hit target reflects the layout in frame, while isInteractable asks the
                // button itself now; both must agree before it clicks.
                if (t && t->button == b && t->interactable && b->isInteractable()) clicks.emplace_back(b);
            }
            captures_.erase(it);
        }
    }
    updateButtonStates(frame, events);
    return clicks;
}

void UiPointerRouter::updateButtonStates(const UiFrame& frame, const std::vector<PointerEvent>& events) {
    // Last call's looks are wiped first, so a button that lost its press or hover does not keep
    // them.
    for (auto& b : shownButtons_)
        if (Button* btn = b.get()) btn->setPointerState(false, false);
    shownButtons_.clear();
    for (auto& [id, c] : captures_) {
        Button* b = c.button.get();
        if (!b) continue;
        Vec2 at = c.pressedAt;
        for (auto& e : events)
            if (e.id == id) at = e.position;
        const UiHitTarget* t = frame.hit(at);
        // The button stays pressed while the pointer is held; the second flag turns false when the
        // pointer slides off and true when it returns.
        b->setPointerState(true, t && t->button == b);
        shownButtons_.emplace_back(b);
    }
    // Hover is a mouse thing: only while no finger is down and the mouse button is up.
    const InputState& in = InputState::get();
    if (in.touches.empty() && !in.mouseHeld && captures_.empty()) {
        const UiHitTarget* t = frame.hit(in.mousePosition);
        if (t && t->interactable)
            if (Button* b = t->button.get()) {
                b->setPointerState(false, true);
                shownButtons_.emplace_back(b);
            }
    }
}

}  // namespace dive
