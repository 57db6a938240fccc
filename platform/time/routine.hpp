#pragma once
// Deferred tasks as coroutines: a component runs `startRoutine(MyTask())` where MyTask returns Routine and uses
// `co_await WaitSeconds{1.0f}`, `co_await NextFrame{}` or `co_await EndOfFrame{}`. A routine belongs to the
// component that started it and is dropped when that component goes.
#include "platform/portable.hpp"
#include <exception>
#include <utility>

namespace dive {

enum class WaitKind { None, NextFrame, Seconds, EndOfFrame };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double wakeAt = 0.0;
        Routine get_return_object() { return Routine(portable::coroutine_handle<promise_type>::from_promise(*this)); }
        portable::suspend_always initial_suspend() noexcept { return {}; }
        portable::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = portable::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

double routineClockNow();

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::Seconds;
        h.promise().wakeAt = routineClockNow() + seconds;
    }
    void await_resume() const noexcept {}
};
// Waits until the routine clock reaches `at` (seconds of game time); steady schedules count from their own
// due times so they do not drift by the part of a frame that each wait overshoots.
struct WaitUntil {
    double at;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::Seconds;
        h.promise().wakeAt = at;
    }
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::NextFrame; }
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::EndOfFrame; }
    void await_resume() const noexcept {}
};

}  // namespace dive
