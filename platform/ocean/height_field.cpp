/*
 * Samples a wave model onto a square window of world lattice nodes and answers lookups from the
 * stored samples. A build snaps the window to whole node indices and fills the lattice; lookups
 * subtract that same origin to find their place in it. They miss until a build has run, and again
 * after each reconfiguration.
 */
#include "platform/ocean/height_field.hpp"

#include <algorithm>
#include <cmath>

namespace dive {

void HeightField::configure(int resolution, float spacing) {
    resolution_ = std::max(2, resolution);
    // With the limit as first argument, a NaN spacing also ends up as 0.01.
    spacing_ = std::max(0.01f, spacing);
    // Stored samples are still laid out for the old resolution, so indexing them with the new one
    // would go wrong.
    built_ = false;
}

void HeightField::build(const WaveModel& model, double t, float centreX, float centreZ) {
    const int half = resolution_ / 2;
    // With 128 nodes and nearest node 10, the window runs from -54 to 73: 64 nodes below the
    // middle, 63 above.
    originX_ = nodeIndex(centreX) - half;
    originZ_ = nodeIndex(centreZ) - half;
    xs_.resize(static_cast<size_t>(resolution_));
    zs_.resize(static_cast<size_t>(resolution_));
    for (int i = 0; i < resolution_; ++i) {
        xs_[static_cast<size_t>(i)] = nodePosition(originX_ + i);
        zs_[static_cast<size_t>(i)] = nodePosition(originZ_ + i);
    }
    LatticeRequest rq;
    rq.xs = xs_;
    rq.zs = zs_;
    rq.time = t;
    evaluateLattice(model, rq, lattice_);
    time_ = t;
    built_ = true;
}

const WaveSample* HeightField::node(int64_t ix, int64_t iz) const {
    if (!built_) return nullptr;
    const int64_t i = ix - originX_, j = iz - originZ_;
    if (i < 0 || j < 0 || i >= resolution_ || j >= resolution_) return nullptr;
    // Rows run along z, samples within a row along x.
    return &lattice_.samples[static_cast<size_t>(j * resolution_ + i)];
}

bool HeightField::bilinear(double x, double z, WaveSample& out) const {
    if (!built_) return false;
    const double fx = x / spacing_ - static_cast<double>(originX_);
    const double fz = z / spacing_ - static_cast<double>(originZ_);
    // Written so that NaN, which fails every comparison, lands outside too.
    const double last = resolution_ - 1.0;
    if (!(fx >= 0.0 && fz >= 0.0 && fx <= last && fz <= last)) return false;
    // The far edge belongs to the last cell.
    const int64_t i = std::min<int64_t>(static_cast<int64_t>(fx), resolution_ - 2);
    // With 128 nodes, fz = 127 gives cell 126 and v = 1, so row1 stays inside the lattice.
    const int64_t j = std::min<int64_t>(static_cast<int64_t>(fz), resolution_ - 2);
    const float u = static_cast<float>(fx - static_cast<double>(i));
    const float v = static_cast<float>(fz - static_cast<double>(j));
    const WaveSample* row0 = &lattice_.samples[static_cast<size_t>(j * resolution_ + i)];
    const WaveSample* row1 = row0 + resolution_;
    auto mix = [u, v](float a, float b, float c, float d) {
        // Blends along x in both rows, then between the rows along z.
        return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
    };
    // Only these three members are written, and a miss leaves out untouched.
    out.height = mix(row0[0].height, row0[1].height, row1[0].height, row1[1].height);
    out.dispX = mix(row0[0].dispX, row0[1].dispX, row1[0].dispX, row1[1].dispX);
    out.dispZ = mix(row0[0].dispZ, row0[1].dispZ, row1[0].dispZ, row1[1].dispZ);
    return true;
}

}  // namespace dive
