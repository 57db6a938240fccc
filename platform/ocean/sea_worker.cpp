/*
 * Runs one sea step at a time, on its own thread or inside post() when there is none. A result is
 * computed in back_, swapped into ready_ under the lock, and swapped out by collect(). On the
 * thread, busy_ spans a job from post() to that first swap, while done_ marks a result not yet
 * collected.
 */
#include "platform/ocean/sea_worker.hpp"

#include <system_error>

#include "platform/log/log.hpp"

namespace dive {

SeaWorker::SeaWorker(bool threaded) : ready_(std::make_unique<SeaResult>()), back_(std::make_unique<SeaResult>()) {
    if (!threaded) return;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return;  // a build without threads (the browser's): the main thread steps the sea, as asked of it
#endif
    try {
        thread_ = std::thread([this] { loop(); });
    } catch (const std::system_error& e) {
        logWarning("ocean: no thread for the sea (", e.what(), "); it is stepped on the main thread");
    }
}

SeaWorker::~SeaWorker() {
    {
        // Set under the lock, so the worker cannot miss it between testing its condition and
        // falling asleep.
        std::lock_guard g(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool SeaWorker::busy() const {
    std::lock_guard g(lock_);
    return busy_;
}

bool SeaWorker::post(const SeaJob& job) {
    if (!thread_.joinable()) {
        run(job);
        return true;
    }
    {
        std::lock_guard g(lock_);
        if (busy_ || stop_) return false;
        job_ = job;
        busy_ = true;
    }
    wake_.notify_one();
    return true;
}

bool SeaWorker::collect(std::unique_ptr<SeaResult>& front, bool wait) {
    std::unique_lock g(lock_);
    if (wait) finished_.wait(g, [this] { return !busy_; });
    if (!done_) return false;
    std::swap(front, ready_);
    done_ = false;
    return true;
}

void SeaWorker::loop() {
    std::unique_lock g(lock_);
    for (;;) {
        wake_.wait(g, [this] { return stop_ || busy_; });
        // Tested before the job is taken, so a request still waiting at shutdown is dropped.
        if (stop_) return;
        const SeaJob job = job_;
        g.unlock();
        // Runs unlocked so that collect() without wait is not held up; busy_ stays true, so post()
        // refuses further jobs while back_, sim_ and grid_ are in use.
        compute(sim_, grid_, job, *back_);
        g.lock();
        back_->serial = ++serial_;
        std::swap(back_, ready_);
        done_ = true;
        busy_ = false;
        finished_.notify_all();
    }
}

void SeaWorker::run(const SeaJob& job) {
    compute(sim_, grid_, job, *back_);
    std::lock_guard g(lock_);
    back_->serial = ++serial_;
    std::swap(back_, ready_);
    done_ = true;
}

void SeaWorker::compute(SeaSimulation& sim, SurfaceGrid& grid, const SeaJob& job, SeaResult& out) {
    out.job = job;
    sim.configure(job.settings);
    sim.step(job.time, out.field);
    if (!job.withSurface) return;
    // Configuring rebuilds the offsets and triangles, so equal settings skip it.
    if (!(grid.settings() == job.surface)) grid.configure(job.surface);
    grid.fill(out.field, job.centre, job.baseY, job.verticalScale, out.surface);
    out.surface.toObjectSpace(job.toWorld);
}

}  // namespace dive
