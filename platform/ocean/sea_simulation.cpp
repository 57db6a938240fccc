#include "platform/ocean/sea_simulation.hpp"

#include <algorithm>
#include <cmath>

#include "platform/math/random.hpp"
#include "platform/ocean/wave_spectrum.hpp"

namespace dive {

namespace {

constexpr double kTau = 6.283185307179586;

// The step's loops are written once (the ...Body functions) and, on x86, compiled twice: for any processor of the
// family (four float lanes) and for those with AVX2 (eight), picked when the simulation is made. The same
// operations in the same order either way (no multiply is fused into an add), so the same sea bit for bit. The
// browser build and REEFDIVE_SIMD=OFF have only the first.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(REEFDIVE_SEA_PORTABLE)
#define REEFDIVE_SEA_AVX2 1
#define REEFDIVE_SEA_BODY __attribute__((always_inline)) inline
#else
#define REEFDIVE_SEA_BODY inline
#endif

// Adding and taking away 1.5 * 2^52 (2^23 in float) leaves a value rounded to the nearest whole number, in the
// processor's default rounding, for any magnitude below 2^51 (2^22): a plain add and subtract, so loops over it run
// several lanes at a time where std::floor would be a call per value. The compiler keeps the two apart as long as
// nobody builds with fast-math.
constexpr double kRoundDouble = 6755399441055744.0;
constexpr float kRoundFloat = 12582912.0f;

// Sine and cosine of `turns` in [-0.5, 0.5] whole turns: the quarter turn it is nearest picks the signs and which
// of the two short series is which, and the series themselves only span an eighth of a turn, where seven and eight
// terms reach float precision. Selects, not branches, so the compiler runs it four or eight at a time; the same on
// every machine.
REEFDIVE_SEA_BODY void sinCosTurns(float turns, float& sine, float& cosine) {
    const float quarters = turns * 4.0f;
    const float q = (quarters + kRoundFloat) - kRoundFloat;
    const float x = (quarters - q) * 1.5707963267948966f;  // within [-pi/4, pi/4]
    const float x2 = x * x;
    const float s = x * (1.0f + x2 * (-1.0f / 6 + x2 * (1.0f / 120 + x2 * (-1.0f / 5040))));
    const float c = 1.0f + x2 * (-0.5f + x2 * (1.0f / 24 + x2 * (-1.0f / 720 + x2 * (1.0f / 40320))));
    const int k = static_cast<int>(q) & 3;
    // k = 0: (s, c); 1: (c, -s); 2: (-s, -c); 3: (-c, s).
    const float sw = (k & 1) ? c : s, cw = (k & 1) ? s : c;
    sine = (k & 2) ? -sw : sw;
    cosine = ((k + 1) & 2) ? -cw : cw;
}

// Two independent standard normal draws (Box and Muller) from the private generator.
std::complex<float> gaussianPair(Rng& rng) {
    const double u1 = std::max(1e-7, static_cast<double>(rng.value()));
    const double u2 = rng.value();
    const double r = std::sqrt(-2.0 * std::log(u1));
    return {static_cast<float>(r * std::cos(kTau * u2)), static_cast<float>(r * std::sin(kTau * u2))};
}

// One row of the half spectrum of heights at the step's time, into the transform's row and, split, into `re` and
// `im` for the sideways motion.
REEFDIVE_SEA_BODY void heightRowBody(int count, const float* __restrict cosRe, const float* __restrict sinRe, const float* __restrict cosIm,
               const float* __restrict sinIm, const float* __restrict sine, const float* __restrict cosine,
               float* __restrict re, float* __restrict im, float* __restrict heights) {
    for (int col = 0; col < count; ++col) {
        const float c = cosine[col], s = sine[col];
        // h0 travels with the wind as e^{-i omega t}; its opposite's conjugate, as e^{+i omega t}, keeps the sea
        // real.
        const float r = cosRe[col] * c + sinRe[col] * s;
        const float i = cosIm[col] * c + sinIm[col] * s;
        re[col] = r;
        im[col] = i;
        heights[2 * col] = r;
        heights[2 * col + 1] = i;
    }
}

// One whole row of the spectrum of the sideways motion, along x plus i times along z (both real in space, so they
// share one complex transform): i k/|k| H times the choppiness for each, points bunching up under the crests and
// spreading in the troughs. The row's x wave numbers 0 to n/2 come from its own heights H; -1 to -n/2 + 1 from the
// conjugates of the row of opposite z (H(-k) = conj H(k)). `dirZSign` is -1 for rows of negative z wave number.
REEFDIVE_SEA_BODY void sidewaysRowBody(int n, float chop, float dirZSign, const float* __restrict dirX, const float* __restrict dirZ,
                 const float* __restrict ownRe, const float* __restrict ownIm, const float* __restrict oppositeRe,
                 const float* __restrict oppositeIm, float* __restrict out) {
    const int half = n / 2 + 1;
    for (int col = 0; col < half; ++col) {
        // i chop H (u + i v), H = hr + i hi.
        const float u = dirX[col], v = dirZ[col] * dirZSign, hr = ownRe[col], hi = ownIm[col];
        out[2 * col] = -chop * (hr * v + hi * u);
        out[2 * col + 1] = chop * (hr * u - hi * v);
    }
    // Entries n/2 + 1 to n - 1 are x wave numbers -(n/2 - 1) to -1: written in order, read backwards.
    for (int j = half; j < n; ++j) {
        // At x wave number -col: i chop conj(H') (-u + i v), H' = hr + i hi the opposite row's.
        const int col = n - j;
        const float u = -dirX[col], v = dirZ[col] * dirZSign, hr = oppositeRe[col], hi = oppositeIm[col];
        out[2 * j] = -chop * (hr * v - hi * u);
        out[2 * j + 1] = chop * (hr * u + hi * v);
    }
}

// The sine and cosine of each wave's phase in one row pair at game time t.
REEFDIVE_SEA_BODY void phaseRowBody(int count, double t, const double* __restrict turnsPerSecond,
                                    float* __restrict sine, float* __restrict cosine) {
    for (int col = 0; col < count; ++col) {
        // The phase in whole turns, in double so that hours of game time keep the float angle exact, less the
        // nearest whole number of turns.
        const double turns = turnsPerSecond[col] * t;
        const double whole = (turns + kRoundDouble) - kRoundDouble;
        sinCosTurns(static_cast<float>(turns - whole), sine[col], cosine[col]);
    }
}

// Keeps the normal's length finite where the surface has no slope to speak of (it cannot be shorter than about 1
// elsewhere: its y part is the area the tangents span), and adds nothing to a length near 1.
constexpr float kTinySquare = 1e-24f;

// The three fields' rows around one row of samples, and where its results go.
// The sideways motions along x and z are interleaved (x, z, x, z, ...).
struct SlopeRow {
    const float *h, *hUp, *hDown, *w, *wUp, *wDown;
    SeaNode* nodes;
    Vec3* normals;
};

// Slopes by central differences at one column of a row, given the columns to its left and right (at the patch's
// edges they reach round to the other side): the normal of the moved surface and how much it bunches up.
inline void slopeAt(const SlopeRow& r, int col, int left, int right, float inv2d) {
    const float hx = (r.h[right] - r.h[left]) * inv2d, hz = (r.hUp[col] - r.hDown[col]) * inv2d;
    const float xx = (r.w[2 * right] - r.w[2 * left]) * inv2d, xz = (r.wUp[2 * col] - r.wDown[2 * col]) * inv2d;
    const float zx = (r.w[2 * right + 1] - r.w[2 * left + 1]) * inv2d;
    const float zz = (r.wUp[2 * col + 1] - r.wDown[2 * col + 1]) * inv2d;
    // Normal of the moved surface: the cross product of its tangents along z and along x.
    const float ax = 1.0f + xx, az = zx, bx = xz, bz = 1.0f + zz;
    const float nx = hz * az - bz * hx, ny = bz * ax - bx * az, nz = bx * hx - hz * ax;
    const float inv = 1.0f / std::sqrt(nx * nx + ny * ny + nz * nz + kTinySquare);
    r.normals[col] = Vec3(nx * inv, ny * inv, nz * inv);
    r.nodes[col] = SeaNode{r.h[col], r.w[2 * col], r.w[2 * col + 1], ax * bz - bx * az};
}

// A row's inner columns in one straight pass, so the compiler can run several at once (the same sums as slopeAt).
// The normals go to three separate rows first: the compiler does not lay out threes of floats lane by lane.
REEFDIVE_SEA_BODY void slopeInnerBody(int n, float inv2d, const float* __restrict h, const float* __restrict hUp,
                const float* __restrict hDown, const float* __restrict w, const float* __restrict wUp,
                const float* __restrict wDown, SeaNode* __restrict nodes, float* __restrict normalX,
                float* __restrict normalY, float* __restrict normalZ) {
    for (int col = 1; col < n - 1; ++col) {
        const float hx = (h[col + 1] - h[col - 1]) * inv2d, hz = (hUp[col] - hDown[col]) * inv2d;
        const float xx = (w[2 * col + 2] - w[2 * col - 2]) * inv2d, xz = (wUp[2 * col] - wDown[2 * col]) * inv2d;
        const float zx = (w[2 * col + 3] - w[2 * col - 1]) * inv2d, zz = (wUp[2 * col + 1] - wDown[2 * col + 1]) * inv2d;
        const float ax = 1.0f + xx, az = zx, bx = xz, bz = 1.0f + zz;
        const float nx = hz * az - bz * hx, ny = bz * ax - bx * az, nz = bx * hx - hz * ax;
        const float inv = 1.0f / std::sqrt(nx * nx + ny * ny + nz * nz + kTinySquare);
        normalX[col] = nx * inv;
        normalY[col] = ny * inv;
        normalZ[col] = nz * inv;
        nodes[col].height = h[col];
        nodes[col].dispX = w[2 * col];
        nodes[col].dispZ = w[2 * col + 1];
        nodes[col].fold = ax * bz - bx * az;
    }
}

// The loops as the step calls them, once per build.
struct SeaLoops {
    void (*phaseRow)(int, double, const double*, float*, float*);
    void (*heightRow)(int, const float*, const float*, const float*, const float*, const float*, const float*,
                      float*, float*, float*);
    void (*sidewaysRow)(int, float, float, const float*, const float*, const float*, const float*, const float*,
                        const float*, float*);
    void (*slopeInner)(int, float, const float*, const float*, const float*, const float*, const float*,
                       const float*, SeaNode*, float*, float*, float*);
};

#define REEFDIVE_SEA_LOOPS(ATTRIBUTE, SUFFIX)                                                                       \
    ATTRIBUTE void phaseRow##SUFFIX(int count, double t, const double* __restrict turnsPerSecond,                   \
                                    float* __restrict sine, float* __restrict cosine) {                             \
        phaseRowBody(count, t, turnsPerSecond, sine, cosine);                                                       \
    }                                                                                                               \
    ATTRIBUTE void heightRow##SUFFIX(int count, const float* __restrict cosRe, const float* __restrict sinRe,        \
                                     const float* __restrict cosIm, const float* __restrict sinIm,                  \
                                     const float* __restrict sine, const float* __restrict cosine,                  \
                                     float* __restrict re, float* __restrict im, float* __restrict heights) {       \
        heightRowBody(count, cosRe, sinRe, cosIm, sinIm, sine, cosine, re, im, heights);                            \
    }                                                                                                               \
    ATTRIBUTE void sidewaysRow##SUFFIX(int n, float chop, float dirZSign, const float* __restrict dirX,              \
                                       const float* __restrict dirZ, const float* __restrict ownRe,                 \
                                       const float* __restrict ownIm, const float* __restrict oppositeRe,           \
                                       const float* __restrict oppositeIm, float* __restrict out) {                 \
        sidewaysRowBody(n, chop, dirZSign, dirX, dirZ, ownRe, ownIm, oppositeRe, oppositeIm, out);                  \
    }                                                                                                               \
    ATTRIBUTE void slopeInner##SUFFIX(int n, float inv2d, const float* __restrict h, const float* __restrict hUp,   \
                                      const float* __restrict hDown, const float* __restrict w,                     \
                                      const float* __restrict wUp, const float* __restrict wDown,                   \
                                      SeaNode* __restrict nodes, float* __restrict normalX,                         \
                                      float* __restrict normalY, float* __restrict normalZ) {                       \
        slopeInnerBody(n, inv2d, h, hUp, hDown, w, wUp, wDown, nodes, normalX, normalY, normalZ);                   \
    }                                                                                                               \
    constexpr SeaLoops kLoops##SUFFIX{&phaseRow##SUFFIX, &heightRow##SUFFIX, &sidewaysRow##SUFFIX,                  \
                                      &slopeInner##SUFFIX};

REEFDIVE_SEA_LOOPS(, Portable)
#if REEFDIVE_SEA_AVX2
REEFDIVE_SEA_LOOPS(__attribute__((target("avx2"))), Avx2)
#endif

const SeaLoops& loopsFor(SeaSimulation::Loops which) {
#if REEFDIVE_SEA_AVX2
    if (which == SeaSimulation::Loops::Avx2) return kLoopsAvx2;
#endif
    (void)which;
    return kLoopsPortable;
}

}  // namespace

bool SeaSimulation::available(Loops which) {
    if (which == Loops::Portable) return true;
#if REEFDIVE_SEA_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

SeaSimulation::SeaSimulation() : loops_(available(Loops::Avx2) ? Loops::Avx2 : Loops::Portable) {}

void SeaSimulation::useLoops(Loops which) { loops_ = available(which) ? which : Loops::Portable; }
SeaSimulation::~SeaSimulation() = default;

void SeaSimulation::configure(const WaveSettings& settings) {
    const WaveSettings s = sanitized(settings);
    if (built_ && s == settings_) return;
    settings_ = s;
    build();
}

void SeaSimulation::build() {
    const int n = settings_.gridSize;
    const int half = n / 2 + 1;
    n_ = n;
    spacing_ = settings_.patchSize / static_cast<float>(n);
    if (!heightFft_ || heightFft_->size() != n) heightFft_ = std::make_unique<InverseRealFft2d>(n, 1);
    if (!sidewaysFft_ || sidewaysFft_->size() != n) sidewaysFft_ = std::make_unique<InverseComplexFft2d>(n);

    // Every wave of the full patch gets its random amplitude, in a fixed order, so the seed alone decides.
    const SpectrumShape shape = spectrumShape(settings_);
    const double dk = kTau / settings_.patchSize;
    std::vector<std::complex<float>> full(static_cast<size_t>(n) * n);
    Rng rng(static_cast<uint64_t>(static_cast<uint32_t>(settings_.seed)) * 0x9E3779B97F4A7C15ull + 1);
    auto waveNumber = [n](int index) { return index < n / 2 ? index : index - n; };
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col) {
            const int mx = waveNumber(col), mz = waveNumber(row);
            const std::complex<float> xi = gaussianPair(rng);
            // The Nyquist waves have no partner of opposite direction on the grid: leave them out.
            if (mx == -n / 2 || mz == -n / 2) continue;
            const double e = waveNumberSpectrum(settings_, shape, mx * dk, mz * dk) * dk * dk;
            // |xi|^2 averages 2: each wave then holds half its share, its opposite partner the other half.
            full[static_cast<size_t>(row) * n + col] = xi * static_cast<float>(std::sqrt(0.25 * e));
        }
    }

    const size_t entries = static_cast<size_t>(n) * half, pairEntries = static_cast<size_t>(n / 2) * half;
    for (auto* v : {&cosRe_, &sinRe_, &cosIm_, &sinIm_}) v->assign(entries, 0.0f);
    for (auto* v : {&dirX_, &dirZ_}) v->assign(pairEntries, 0.0f);
    turnsPerSecond_.assign(pairEntries, 0.0);
    sine_.assign(static_cast<size_t>(half), 0.0f);
    cosine_.assign(static_cast<size_t>(half), 0.0f);
    rowParts_.assign(static_cast<size_t>(4 * half), 0.0f);
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < half; ++col) {
            const size_t e = static_cast<size_t>(row) * half + col;
            const int mx = col, mz = waveNumber(row);
            if (mx == n / 2 || mz == -n / 2 || (mx == 0 && mz == 0)) continue;
            const int oppRow = (n - row) % n, oppCol = (n - col) % n;
            const std::complex<float> mine = full[static_cast<size_t>(row) * n + col];
            const std::complex<float> opposite = std::conj(full[static_cast<size_t>(oppRow) * n + oppCol]);
            // h0 e^{-i phi} + opposite e^{+i phi}, phi the phase: re = (h0.re + opp.re) cos + (h0.im - opp.im) sin,
            // im = (h0.im + opp.im) cos + (opp.re - h0.re) sin.
            cosRe_[e] = mine.real() + opposite.real();
            sinRe_[e] = mine.imag() - opposite.imag();
            cosIm_[e] = mine.imag() + opposite.imag();
            sinIm_[e] = opposite.real() - mine.real();
            if (mz < 0) continue;
            const size_t pe = static_cast<size_t>(mz) * half + col;
            const double kx = mx * dk, kz = mz * dk, k = std::sqrt(kx * kx + kz * kz);
            turnsPerSecond_[pe] = std::sqrt(kGravity * k) / kTau;
            dirX_[pe] = static_cast<float>(kx / k);
            dirZ_[pe] = static_cast<float>(kz / k);
        }
    }
    amplitudes_ = std::move(full);
    built_ = true;
}

std::complex<float> SeaSimulation::startingAmplitude(int mx, int mz) const {
    const int n = n_;
    if (!built_ || mx <= -n / 2 || mx >= n / 2 || mz <= -n / 2 || mz >= n / 2) return {};
    const int col = mx < 0 ? mx + n : mx, row = mz < 0 ? mz + n : mz;
    return amplitudes_[static_cast<size_t>(row) * n + col];
}

void SeaSimulation::phaseRow(int pair, double t) {
    const int half = n_ / 2 + 1;
    loopsFor(loops_).phaseRow(half, t, &turnsPerSecond_[static_cast<size_t>(pair) * half], sine_.data(),
                              cosine_.data());
}

void SeaSimulation::spectrumRows(int pair) {
    const int n = n_, half = n / 2 + 1;
    const SeaLoops& loops = loopsFor(loops_);
    const int rows[2] = {pair, (n - pair) % n};
    const int count = pair == 0 ? 1 : 2;
    float* parts = rowParts_.data();
    float* heights = reinterpret_cast<float*>(heightFft_->spectrum(0).data());
    for (int i = 0; i < count; ++i) {
        const size_t e0 = static_cast<size_t>(rows[i]) * half;
        loops.heightRow(half, &cosRe_[e0], &sinRe_[e0], &cosIm_[e0], &sinIm_[e0], sine_.data(), cosine_.data(),
                  parts + 2 * i * half, parts + (2 * i + 1) * half, heights + 2 * e0);
    }
    // Row kz = 0 is its own opposite.
    const float* own[2] = {parts, parts + (count - 1) * 2 * half};
    const size_t p0 = static_cast<size_t>(pair) * half;
    float* sideways = reinterpret_cast<float*>(sidewaysFft_->data().data());
    const size_t stride = static_cast<size_t>(sidewaysFft_->rowStride());
    for (int i = 0; i < count; ++i) {
        const float* mine = own[i];
        const float* opposite = own[count - 1 - i];
        loops.sidewaysRow(n, settings_.choppiness, i == 0 ? 1.0f : -1.0f, &dirX_[p0], &dirZ_[p0], mine, mine + half,
                    opposite, opposite + half, sideways + 2 * stride * static_cast<size_t>(rows[i]));
    }
}

void SeaSimulation::step(double t, SeaField& out) {
    if (!built_) configure(settings_);
    const int n = n_, half = n / 2 + 1;
    // Row kz = 0, then each pair of rows kz and -kz with the phases worked out once for both.
    for (int pair = 0; pair < n / 2; ++pair) {
        phaseRow(pair, t);
        spectrumRows(pair);
    }
    // The row of the Nyquist waves (kz = -n/2) is left out; the transforms overwrite their input, so clear it again.
    const auto heightSpectrum = heightFft_->spectrum(0);
    std::fill_n(heightSpectrum.begin() + static_cast<std::ptrdiff_t>(n / 2) * half, half, std::complex<float>{});
    const auto sideways = sidewaysFft_->data();
    const std::ptrdiff_t stride = sidewaysFft_->rowStride();
    std::fill_n(sideways.begin() + n / 2 * stride, n, std::complex<float>{});
    heightFft_->run();
    sidewaysFft_->run();

    if (out.size() != n || out.spacing() != spacing_) out.resize(n, spacing_);
    out.time = t;
    const auto hf = heightFft_->field(0);
    const float* wf = reinterpret_cast<const float*>(sideways.data());
    auto nodes = out.nodes();
    auto normals = out.normals();
    // Slopes by central differences on the repeating patch: the normals and how much the surface bunches up. Each
    // row is done in one straight pass over its inner columns (so the compiler can run several at once), its two
    // edge columns reaching round to the other side.
    const float inv2d = 0.5f / spacing_;
    const int mask = n - 1;
    normalRows_.resize(static_cast<size_t>(3 * n));
    float* normalX = normalRows_.data();
    float* normalY = normalX + n;
    float* normalZ = normalY + n;
    const SeaLoops& loops = loopsFor(loops_);
    out.startRows();
    for (int row = 0; row < n; ++row) {
        const size_t r = static_cast<size_t>(row) * n;
        const size_t up = static_cast<size_t>((row + 1) & mask) * n, down = static_cast<size_t>((row - 1) & mask) * n;
        const size_t wr = static_cast<size_t>(2 * stride) * static_cast<size_t>(row);
        const size_t wUp = static_cast<size_t>(2 * stride) * static_cast<size_t>((row + 1) & mask);
        const size_t wDown = static_cast<size_t>(2 * stride) * static_cast<size_t>((row - 1) & mask);
        const SlopeRow rows{&hf[r], &hf[up], &hf[down], wf + wr, wf + wUp, wf + wDown, &nodes[r], &normals[r]};
        // The two edge columns reach round to the other side of the patch.
        slopeAt(rows, 0, mask, 1, inv2d);
        loops.slopeInner(n, inv2d, rows.h, rows.hUp, rows.hDown, rows.w, rows.wUp, rows.wDown, rows.nodes, normalX, normalY,
                   normalZ);
        for (int col = 1; col < n - 1; ++col) rows.normals[col] = Vec3(normalX[col], normalY[col], normalZ[col]);
        slopeAt(rows, n - 1, n - 2, 0, inv2d);
        if (row & 1) out.rowPairWritten(row / 2);
    }
    out.finishRows();
}

}  // namespace dive
