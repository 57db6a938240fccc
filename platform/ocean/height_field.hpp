#pragma once
// The sea sampled once per frame on a square window of a fixed world lattice (nodes at whole multiples of the
// spacing), so that a node's value does not depend on where the window sits. Lookups inside the window are a few
// loads; outside it they report a miss and the caller asks the wave model instead.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/ocean/wave_lattice.hpp"

namespace dive {

class HeightField {
public:
    // `resolution` nodes per side (at least 2), `spacing` metres between nodes (at least 1 cm). Drops the samples.
    void configure(int resolution, float spacing);
    int resolution() const { return resolution_; }
    float spacing() const { return spacing_; }

    // Samples the sea at time t on the window whose middle node is nearest (centreX, centreZ).
    void build(const WaveModel& model, double t, float centreX, float centreZ);
    void invalidate() { built_ = false; }
    bool built() const { return built_; }
    double time() const { return time_; }

    // The lattice index of the node nearest a world coordinate (far-off values are held to a safe range).
    int64_t nodeIndex(double v) const {
        return static_cast<int64_t>(std::floor(std::clamp(v / spacing_, -1e15, 1e15) + 0.5));
    }
    double nodePosition(int64_t index) const { return static_cast<double>(index) * spacing_; }
    // The stored node, or nullptr when it lies outside the window (or nothing is built).
    const WaveSample* node(int64_t ix, int64_t iz) const;
    // Bilinear between the four nodes around (x, z); false when they are not all in the window.
    bool bilinear(double x, double z, WaveSample& out) const;
    // World corners of the window: first and last node along each axis.
    double minX() const { return nodePosition(originX_); }
    double minZ() const { return nodePosition(originZ_); }
    double maxX() const { return nodePosition(originX_ + resolution_ - 1); }
    double maxZ() const { return nodePosition(originZ_ + resolution_ - 1); }

private:
    int resolution_ = 128;
    float spacing_ = 0.5f;
    int64_t originX_ = 0, originZ_ = 0;  // lattice index of node (0, 0)
    double time_ = 0;
    bool built_ = false;
    LatticeOutput lattice_;
    std::vector<double> xs_, zs_;
};

}  // namespace dive
