#include "platform/ocean/wave_lattice.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dive {

namespace {

// Four columns at a time. The compiler's own vectoriser leaves these loops alone at our optimisation level, and
// they are most of the sea's cost per frame; the vector extension is understood by both g++ and clang.
using F4 = float __attribute__((vector_size(16)));
constexpr size_t kLanes = 4;

F4 load(const float* p) {
    F4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
F4 splat(float v) { return F4{v, v, v, v}; }

// One wave's part of a row, in every lane.
struct WaveTerms {
    F4 rc, rs, rowKeep;     // cos and sin of the row's phase part; the row's share of the wave
    F4 h, dx, dz;           // amplitudes of height and sideways motion
    F4 hx, hz, xx, xz, zz;  // amplitudes of the slopes
};

// One wave's cos and sin over a block of columns, faded by the smaller of the column's and the row's share.
inline void phase(const float* cc, const float* cs, const float* keep, const WaveTerms& t, F4& c, F4& s) {
    const F4 kc = load(keep);
    const F4 k = kc < t.rowKeep ? kc : t.rowKeep;
    const F4 a = load(cc), b = load(cs);
    // cos and sin of (column phase + row phase).
    c = (a * t.rc - b * t.rs) * k;
    s = (b * t.rc + a * t.rs) * k;
}

// Every kept wave summed in registers, four columns at a time; the slopes only when the caller wants them.
template <bool kSlopes>
void sumRow(const float* scratch, size_t np, size_t nx, const std::vector<WaveTerms>& terms,
            const std::vector<size_t>& live, WaveSample* row, WaveSlopes* rowSlopes) {
    for (size_t j = 0; j < np; j += kLanes) {
        F4 h{}, dx{}, dz{}, hx{}, hz{}, xx{}, xz{}, zz{};
        for (size_t n = 0; n < terms.size(); ++n) {
            const WaveTerms& t = terms[n];
            const float* cc = scratch + live[n] + j;
            F4 c, s;
            phase(cc, cc + np, cc + 2 * np, t, c, s);
            h += t.h * c;
            dx += t.dx * s;
            dz += t.dz * s;
            if constexpr (kSlopes) {
                hx += t.hx * s;
                hz += t.hz * s;
                xx += t.xx * c;
                xz += t.xz * c;
                zz += t.zz * c;
            }
        }
        const size_t lanes = std::min(kLanes, nx - j);
        for (size_t l = 0; l < lanes; ++l) {
            row[j + l] = WaveSample{h[l], dx[l], dz[l]};
            if constexpr (kSlopes) rowSlopes[j + l] = WaveSlopes{hx[l], hz[l], xx[l], xz[l], zz[l]};
        }
    }
}

}  // namespace

float waveKeep(float wavelength, float cell) {
    if (!(cell > 0.0f)) return 1.0f;
    return scalar::clamp01((wavelength / cell - 2.0f) * 0.5f);
}

void evaluateLattice(const WaveModel& model, const LatticeRequest& rq, LatticeOutput& out) {
    const size_t nx = rq.xs.size(), nz = rq.zs.size();
    const auto waves = model.waves();
    const size_t nw = waves.size();
    const bool fadeX = rq.xCells.size() == nx, fadeZ = rq.zCells.size() == nz;
    const float q = model.appliedChoppiness();

    if (nw == 0 || nx == 0 || nz == 0) {
        out.samples.assign(nx * nz, WaveSample{});
        out.slopes.assign(rq.withSlopes ? nx * nz : 0, WaveSlopes{});
        return;
    }
    // Every entry is written below.
    out.samples.resize(nx * nz);
    out.slopes.resize(rq.withSlopes ? nx * nz : 0);

    // Rows padded to whole blocks; the padding keeps none of any wave, so it sums to zero.
    const size_t np = (nx + kLanes - 1) / kLanes * kLanes;

    // Per wave and column: cos and sin of the column's phase part, and how much of the wave the column keeps.
    out.scratch.assign(nw * np * 3, 0.0f);
    for (size_t w = 0; w < nw; ++w) {
        float* c = &out.scratch[w * np * 3];
        float* s = c + np;
        float* keep = s + np;
        const Wave& wave = waves[w];
        const float len = wave.wavelength();
        for (size_t j = 0; j < nx; ++j) {
            const double ph = static_cast<double>(wave.k) * wave.dirX * rq.xs[j];
            c[j] = static_cast<float>(std::cos(ph));
            s[j] = static_cast<float>(std::sin(ph));
            keep[j] = fadeX ? waveKeep(len, rq.xCells[j]) : 1.0f;
        }
    }

    // Per row, each wave's row part; then, four columns at a time, every wave summed in registers.
    std::vector<WaveTerms> terms;
    std::vector<size_t> live;  // where each kept wave's column terms start
    terms.reserve(nw);
    live.reserve(nw);
    for (size_t i = 0; i < nz; ++i) {
        terms.clear();
        live.clear();
        for (size_t w = 0; w < nw; ++w) {
            const Wave& wave = waves[w];
            const float rowKeep = fadeZ ? waveKeep(wave.wavelength(), rq.zCells[i]) : 1.0f;
            if (rowKeep <= 0.0f) continue;
            const double ph = static_cast<double>(wave.k) * wave.dirZ * rq.zs[i] - wave.omega * rq.time + wave.phase;
            const float ak = wave.amplitude * wave.k;
            terms.push_back(WaveTerms{splat(static_cast<float>(std::cos(ph))),
                                      splat(static_cast<float>(std::sin(ph))),
                                      splat(rowKeep),
                                      splat(wave.amplitude),
                                      splat(-q * wave.amplitude * wave.dirX),
                                      splat(-q * wave.amplitude * wave.dirZ),
                                      splat(-ak * wave.dirX),
                                      splat(-ak * wave.dirZ),
                                      splat(-q * ak * wave.dirX * wave.dirX),
                                      splat(-q * ak * wave.dirX * wave.dirZ),
                                      splat(-q * ak * wave.dirZ * wave.dirZ)});
            live.push_back(w * np * 3);
        }
        WaveSample* row = &out.samples[i * nx];
        WaveSlopes* rowSlopes = rq.withSlopes ? &out.slopes[i * nx] : nullptr;
        if (rowSlopes)
            sumRow<true>(out.scratch.data(), np, nx, terms, live, row, rowSlopes);
        else
            sumRow<false>(out.scratch.data(), np, nx, terms, live, row, rowSlopes);
    }
}

}  // namespace dive
