/*
 * Switches components on and off, gives them deferred tasks and fires scene events. Each task is a
 * routine handed to World under its owning component, and repeating ones carry a flag that
 * cancelInvokes() passes back to drop them.
 */
#include "platform/scene/component.hpp"

#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/time.hpp"

namespace dive {

// Callbacks often capture their component, so its routines must go before it does.
Component::~Component() { World::get().dropRoutines(this, false); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    // Set before the callbacks below, so they see the new state and a repeated call from inside
    // them returns at once.
    enabled_ = on;
    if (on && !started_ && object_ && object_->activeInTree()) World::get().queueStart(this);
    if (created_ && !destroyPending_ && object_ && object_->activeInTree()) {
        if (on)
            becameEnabled();
        else
            becameDisabled();
    }
}

bool Component::enabledAndActive() const { return enabled_ && object_ && object_->activeInTree(); }

const char* Component::typeName() const { return type_ ? type_->name.c_str() : typeid(*this).name(); }

void Component::startRoutine(Routine r) { World::get().addRoutine(this, std::move(r), false); }
void Component::stopAllRoutines() { World::get().dropRoutines(this, false); }

namespace {
Routine waitThen(float seconds, std::function<void()> fn) {
    co_await WaitSeconds{seconds};
    if (fn) fn();
}
Routine atEnd(std::function<void()> fn) {
    co_await EndOfFrame{};
    if (fn) fn();
}
// Calls come at first, first + period, first + 2 period ... from the start, whatever the frame length: a frame
// that spans several due times makes them all (up to a few; after a long stall the schedule starts afresh).
Routine repeatEvery(std::function<void()> fn, float first, float period) {
    // Due times are absolute, so late frames do not push later calls back.
    double due = routineClockNow() + first;
    co_await WaitUntil{due};
    constexpr int kMostPerFrame = 8;
    for (;;) {
        if (fn) fn();
        // Without a positive period the due time would never advance, so the routine ends after
        // one call.
        if (period <= 0.0f) co_return;
        due += period;
        const double now = routineClockNow();
        // n starts at 1 because the call above counts towards the limit. With a period of 0.1,
        // waking at 1.25 for a call due at 1.1 also makes the 1.2 call, then waits for 1.3.
        for (int n = 1; due <= now + 1e-9 && n < kMostPerFrame; ++n) {
            if (fn) fn();
            due += period;
        }
        // Still behind after eight calls: the remaining missed ones are dropped.
        if (due <= now + 1e-9) due = now + period;
        co_await WaitUntil{due};
    }
}
}  // namespace

void Component::waitThenCallback(float seconds, std::function<void()> fn) {
    startRoutine(waitThen(seconds, std::move(fn)));
}
void Component::atEndOfFrame(std::function<void()> fn) { startRoutine(atEnd(std::move(fn))); }
void Component::invokeRepeating(std::function<void()> fn, float first, float period) {
    World::get().addRoutine(this, repeatEvery(std::move(fn), first, period), true);
}
void Component::cancelInvokes() { World::get().dropRoutines(this, true); }

double routineClockNow() { return TimeState::get().time; }

int SceneEvent::invoke() const {
    int ran = 0;
    for (const Call& call : calls) {
        SceneObject* target = call.target.get();
        if (!target) continue;
        for (auto& c : target->components()) {
            if (call.component != c->typeName()) continue;
            // Visiting is how an operation is looked up by name: this visitor ignores fields and
            // keeps the first match, which runs once the visit is over.
            struct Finder final : NullFields {
                const std::string& want;
                std::function<void()> found;
                explicit Finder(const std::string& w) : want(w) {}
                void operation(const char* name, std::function<void()> fn) override {
                    if (!found && want == name) found = std::move(fn);
                }
            } finder(call.operation);
            c->visit(finder);
            if (finder.found) {
                finder.found();
                ++ran;
            }
            // Only the first component of the named type is tried, even when it lacks the
            // operation; such a call is not counted.
            break;
        }
    }
    return ran;
}

}  // namespace dive
