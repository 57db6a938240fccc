#pragma once
// An auto-reset event: Signal() makes it signalled (again changes nothing); Wait() returns at once when it is
// signalled and resets it, otherwise it blocks until a Signal. Signal never blocks on a waiter's work: the
// lock is held only for the flag itself.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace dive {

class AutoResetEvent {
public:
    void Signal() {
        {
            std::lock_guard lock(mutex_);
            signalled_ = true;
        }
        wake_.notify_one();
    }

    void Wait() {
        std::unique_lock lock(mutex_);
        ++waiters_;
        if (!signalled_) idle_.notify_all();
        wake_.wait(lock, [this] { return signalled_; });
        signalled_ = false;
        --waiters_;
    }

    // For tests and the exact headless runner: blocks until some thread is waiting on the event and the event
    // is not signalled, that is until every signal so far has been taken. False on time-out.
    bool WaitUntilIdle(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return idle_.wait_for(lock, timeout, [this] { return waiters_ > 0 && !signalled_; });
    }

    bool IsIdle() {
        std::lock_guard lock(mutex_);
        return waiters_ > 0 && !signalled_;
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool signalled_ = false;
    int waiters_ = 0;
};

}  // namespace dive
