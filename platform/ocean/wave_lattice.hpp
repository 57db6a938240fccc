#pragma once
// The whole sea on a lattice of rows and columns in one pass. Each wave's phase splits into a column part and a row
// part, so a point costs one complex product per wave instead of a sine and a cosine: the per-frame height field and
// the surface mesh are filled this way.
#include <span>
#include <vector>

#include "platform/ocean/wave_model.hpp"

namespace dive {

struct LatticeOutput {
    // Row-major: entry (row, col) at row * columns + col; rows run along z, columns along x.
    std::vector<WaveSample> samples;
    std::vector<WaveSlopes> slopes;  // filled only when asked for
    // Per wave and column: cos, sin and the share of the wave kept; kept to spare each fill its allocation.
    std::vector<float> scratch;
};

struct LatticeRequest {
    std::span<const double> xs;  // column positions, world x
    std::span<const double> zs;  // row positions, world z
    double time = 0;
    bool withSlopes = false;
    // Optional spacing of the lattice at each column / row: waves shorter than a few cells are faded out there,
    // so a coarse far grid shows a calm swell instead of shimmering noise. Empty means keep every wave.
    std::span<const float> xCells;
    std::span<const float> zCells;
};

void evaluateLattice(const WaveModel& model, const LatticeRequest& request, LatticeOutput& out);

// How much of a wave of this length a grid of this spacing can show: 1 from four cells per wave, 0 at two.
float waveKeep(float wavelength, float cell);

}  // namespace dive
