#include "platform/ocean/wave_lattice.hpp"

#include <algorithm>
#include <cmath>

namespace dive {

float WaveKeep(float wavelength, float cell) {
    if (!(cell > 0.0f)) return 1.0f;
    return mathf::Clamp01((wavelength / cell - 2.0f) * 0.5f);
}

void EvaluateLattice(const WaveModel& model, const LatticeRequest& rq, LatticeOutput& out) {
    const size_t nx = rq.xs.size(), nz = rq.zs.size();
    const auto waves = model.waves();
    const size_t nw = waves.size();
    const bool fadeX = rq.xCells.size() == nx, fadeZ = rq.zCells.size() == nz;
    const float q = model.appliedChoppiness();

    out.samples.assign(nx * nz, WaveSample{});
    if (rq.withSlopes)
        out.slopes.assign(nx * nz, WaveSlopes{});
    else
        out.slopes.clear();
    if (nw == 0 || nx == 0 || nz == 0) return;

    // Per wave and column: cos and sin of the column's phase part, and how much of the wave the column keeps.
    out.scratch.resize(nw * nx * 3);
    for (size_t w = 0; w < nw; ++w) {
        float* c = &out.scratch[w * nx * 3];
        float* s = c + nx;
        float* keep = s + nx;
        const Wave& wave = waves[w];
        const float len = wave.wavelength();
        for (size_t j = 0; j < nx; ++j) {
            const double ph = static_cast<double>(wave.k) * wave.dirX * rq.xs[j];
            c[j] = static_cast<float>(std::cos(ph));
            s[j] = static_cast<float>(std::sin(ph));
            keep[j] = fadeX ? WaveKeep(len, rq.xCells[j]) : 1.0f;
        }
    }

    for (size_t i = 0; i < nz; ++i) {
        WaveSample* row = &out.samples[i * nx];
        WaveSlopes* rowSlopes = rq.withSlopes ? &out.slopes[i * nx] : nullptr;
        for (size_t w = 0; w < nw; ++w) {
            const Wave& wave = waves[w];
            const double ph = static_cast<double>(wave.k) * wave.dirZ * rq.zs[i] - wave.omega * rq.time + wave.phase;
            const float rc = static_cast<float>(std::cos(ph)), rs = static_cast<float>(std::sin(ph));
            const float rowKeep = fadeZ ? WaveKeep(wave.wavelength(), rq.zCells[i]) : 1.0f;
            if (rowKeep <= 0.0f) continue;
            const float* cc = &out.scratch[w * nx * 3];
            const float* cs = cc + nx;
            const float* keep = cs + nx;
            const float hA = wave.amplitude, dxA = -q * wave.amplitude * wave.dirX, dzA = -q * wave.amplitude * wave.dirZ;
            for (size_t j = 0; j < nx; ++j) {
                const float k = std::min(keep[j], rowKeep);
                // cos and sin of (column phase + row phase).
                const float c = (cc[j] * rc - cs[j] * rs) * k;
                const float s = (cs[j] * rc + cc[j] * rs) * k;
                row[j].height += hA * c;
                row[j].dispX += dxA * s;
                row[j].dispZ += dzA * s;
            }
            if (!rowSlopes) continue;
            const float ak = wave.amplitude * wave.k;
            const float hx = -ak * wave.dirX, hz = -ak * wave.dirZ;
            const float xx = -q * ak * wave.dirX * wave.dirX, xz = -q * ak * wave.dirX * wave.dirZ,
                        zz = -q * ak * wave.dirZ * wave.dirZ;
            for (size_t j = 0; j < nx; ++j) {
                const float k = std::min(keep[j], rowKeep);
                const float c = (cc[j] * rc - cs[j] * rs) * k;
                const float s = (cs[j] * rc + cc[j] * rs) * k;
                rowSlopes[j].heightX += hx * s;
                rowSlopes[j].heightZ += hz * s;
                rowSlopes[j].dispXX += xx * c;
                rowSlopes[j].dispXZ += xz * c;
                rowSlopes[j].dispZZ += zz * c;
            }
        }
    }
}

}  // namespace dive
