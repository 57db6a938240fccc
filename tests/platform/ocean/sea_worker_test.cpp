/*
 * Checks that a sea job run on the worker's thread gives exactly what the caller gets by computing
 * the same job itself, and that a worker without a thread finishes a job inside the post. Each
 * test posts a job and then collects the result into a front buffer it owns. A result can be
 * collected once: a second collect returns false until another job has been posted.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ocean/sea_worker.hpp"

namespace dive::test {
namespace {

SeaJob jobAt(double t) {
    SeaJob job;
    job.time = t;
    job.withSurface = true;
    job.surface = SurfaceGridSettings{};
    job.centre = {10, -4};
    job.baseY = 0.5f;
    return job;
}

// Compares floats without a tolerance, so both results must come from the same arithmetic. Time
// and serial are left out; the caller checks those separately.
bool sameSea(const SeaResult& a, const SeaResult& b) {
    if (a.field.nodes().size() != b.field.nodes().size()) return false;
    for (size_t i = 0; i < a.field.nodes().size(); ++i) {
        const SeaNode &p = a.field.nodes()[i], &q = b.field.nodes()[i];
        if (p.height != q.height || p.dispX != q.dispX || p.dispZ != q.dispZ || p.fold != q.fold) return false;
    }
    return a.surface.positions == b.surface.positions && a.surface.normals == b.surface.normals;
}

TEST(SeaWorker, ItsThreadGivesExactlyWhatTheCallerWouldComputeItself) {
    SeaWorker worker;
    ASSERT_TRUE(worker.threaded());
    auto front = std::make_unique<SeaResult>();
    SeaSimulation sim;
    SurfaceGrid grid;
    SeaResult direct;
    uint64_t serial = 0;
    for (double t : {0.0, 1.0 / 60, 2.0 / 60, 100.0}) {
        ASSERT_TRUE(worker.post(jobAt(t)));
        ASSERT_TRUE(worker.collect(front, true));
        EXPECT_FALSE(worker.collect(front, true)) << "nothing new since";
        SeaWorker::compute(sim, grid, jobAt(t), direct);
        EXPECT_TRUE(sameSea(*front, direct)) << t;
        EXPECT_EQ(front->field.time, t);
        EXPECT_GT(front->serial, serial);
        serial = front->serial;
    }
}

TEST(SeaWorker, WithoutAThreadEveryRequestIsDoneAtOnce) {
    SeaWorker worker(false);
    EXPECT_FALSE(worker.threaded());
    auto front = std::make_unique<SeaResult>();
    EXPECT_TRUE(worker.post(jobAt(3.0)));
    // The work is over when post returns, so the collect below can pass false and still get its
    // result.
    EXPECT_FALSE(worker.busy());
    ASSERT_TRUE(worker.collect(front, false));
    EXPECT_EQ(front->field.time, 3.0);
    EXPECT_EQ(front->surface.positions.size(), static_cast<size_t>(SurfaceGrid{}.vertexCount()));
}

}  // namespace
}  // namespace dive::test
