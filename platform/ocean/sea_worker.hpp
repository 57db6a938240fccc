#pragma once
// The sea's own thread: it takes one step request at a time (a game time, the camera's place, the settings) and
// turns it into a finished sea, the samples the queries read and the visible surface. The main thread hands a
// request over and later swaps the newest finished sea in; neither waits for the other except when asked to
// (fixed-step runs wait at a fixed point of the frame, so that they stay exact).
//
// Three buffers go round: the one the main thread reads, the one the worker fills, and the finished one waiting
// between them. Nothing is allocated once their sizes have settled.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/math/mat4.hpp"
#include "platform/ocean/sea_field.hpp"
#include "platform/ocean/sea_simulation.hpp"
#include "platform/ocean/surface_grid.hpp"
#include "platform/ocean/wave_settings.hpp"

namespace dive {

struct SeaJob {
    WaveSettings settings;
    double time = 0;
    // The visible surface, around `centre`, carried into the space of the object placed by `toWorld`.
    bool withSurface = false;
    SurfaceGridSettings surface;
    Vec2 centre;
    float baseY = 0, verticalScale = 1;
    Mat4 toWorld = Mat4::identity();
};

struct SeaResult {
    SeaJob job;
    SeaField field;
    SurfaceFrame surface;  // empty unless the job asked for it
    uint64_t serial = 0;   // counts finished steps: a new one means a new sea
};

class SeaWorker {
public:
    // Without `threaded` (or when no thread can be had) every request is done at once on the caller's thread.
    explicit SeaWorker(bool threaded = true);
    ~SeaWorker();
    SeaWorker(const SeaWorker&) = delete;
    SeaWorker& operator=(const SeaWorker&) = delete;

    bool threaded() const { return thread_.joinable(); }
    // A request is in hand and not finished.
    bool busy() const;
    // Hands a request over; false (and nothing done) while the last one is still in hand.
    bool post(const SeaJob& job);
    // Swaps the newest finished sea into `front`, giving the worker the old one to refill; false when none has
    // finished since the last call. With `wait`, first waits for the request in hand, if any.
    bool collect(std::unique_ptr<SeaResult>& front, bool wait);

    // One request done on the calling thread with the given simulation and lattice.
    static void compute(SeaSimulation& sim, SurfaceGrid& grid, const SeaJob& job, SeaResult& out);

private:
    void loop();
    void run(const SeaJob& job);

    mutable std::mutex lock_;
    std::condition_variable wake_, finished_;
    std::thread thread_;
    bool stop_ = false, busy_ = false, done_ = false;
    SeaJob job_;
    std::unique_ptr<SeaResult> ready_, back_;
    uint64_t serial_ = 0;
    // The worker's own: only the thread that runs a request touches them.
    SeaSimulation sim_;
    SurfaceGrid grid_;
};

}  // namespace dive
