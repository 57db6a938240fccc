#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <utility>
#include <vector>

#include "platform/ocean/sea_simulation.hpp"
#include "platform/ocean/wave_spectrum.hpp"

namespace dive::test {
namespace {

constexpr double kTau = 6.283185307179586;

double peakWavelength(float wind) {
    const double wp = 0.877 * kGravity / wind;
    return kTau * kGravity / (wp * wp);
}

// A patch ten peak wavelengths wide: the waves that carry the energy all fit, from the swell to the chop.
WaveSettings openSea(float wind, int seed, int grid = 128) {
    WaveSettings s;
    s.windSpeed = wind;
    s.windDirection = 0;
    s.seed = seed;
    s.gridSize = grid;
    s.patchSize = static_cast<float>(10.0 * peakWavelength(wind));
    return s;
}

// What the spectrum promises over the waves the patch can hold: from its longest to its shortest along an axis.
SeaStatistics promised(const WaveSettings& s) {
    const double dk = kTau / s.patchSize, kMax = dk * s.gridSize / 2;
    return spectrumStatistics(s, std::sqrt(kGravity * dk), std::sqrt(kGravity * kMax));
}

double heightVariance(const SeaField& f) {
    double sum = 0, sq = 0;
    for (const SeaNode& n : f.nodes()) sum += n.height, sq += static_cast<double>(n.height) * n.height;
    const double count = static_cast<double>(f.nodes().size());
    return sq / count - (sum / count) * (sum / count);
}

TEST(SeaSpectrum, SignificantWaveHeightFollowsTheWindAsTheSpectrumSays) {
    // Measured over four seeds and a few moments (one sea's heights fluctuate by chance around the promise).
    // Tolerance 8 %: the chance part of four seeds of a 128 x 128 patch is a few per cent.
    const float winds[] = {4.0f, 7.0f, 10.0f};
    double measured[3];
    for (int w = 0; w < 3; ++w) {
        double variance = 0;
        int count = 0;
        SeaSimulation sim;
        SeaField f;
        for (int seed = 1; seed <= 4; ++seed) {
            sim.configure(openSea(winds[w], seed));
            for (double t : {0.0, 17.0, 41.0}) {
                sim.step(t, f);
                variance += heightVariance(f);
                ++count;
            }
        }
        measured[w] = 4.0 * std::sqrt(variance / count);
        const double expected = promised(openSea(winds[w], 1)).significantHeight;
        EXPECT_NEAR(measured[w] / expected, 1.0, 0.08) << "wind " << winds[w] << ": " << measured[w] << " m";
        // The fully developed sea's own rule: 4 sqrt(alpha g^2 / (5 wp^4)) = 0.209 U^2 / g, less the little the
        // patch cannot hold.
        EXPECT_NEAR(measured[w] / (0.209 * winds[w] * winds[w] / kGravity), 1.0, 0.1) << "wind " << winds[w];
    }
    // Height grows with the square of the wind.
    EXPECT_NEAR(measured[2] / measured[0], (10.0 * 10.0) / (4.0 * 4.0), 0.1 * 6.25);
}

TEST(SeaSpectrum, MeanPeriodBetweenUpCrossingsFollowsTheWindAsTheSpectrumSays) {
    const float winds[] = {5.0f, 9.0f};
    for (float wind : winds) {
        const WaveSettings s = openSea(wind, 3);
        const SeaStatistics expected = promised(s);
        SeaSimulation sim;
        sim.configure(s);
        SeaField f;
        const double period = kTau / (0.877 * kGravity / wind);
        const double dt = period / 25, span = period * 80;
        // Up-crossings of the mean level at 64 places across the patch.
        std::vector<float> last(64, 0.0f);
        int crossings = 0;
        for (int step = 0; step * dt <= span; ++step) {
            sim.step(step * dt, f);
            for (int p = 0; p < 64; ++p) {
                const float h = f.nodes()[static_cast<size_t>((p * 37 % 128) * 128 + p * 2)].height;
                if (step > 0 && last[static_cast<size_t>(p)] < 0 && h >= 0) ++crossings;
                last[static_cast<size_t>(p)] = h;
            }
        }
        const double measured = span * 64 / crossings;
        EXPECT_NEAR(measured / expected.crossingPeriod, 1.0, 0.1) << "wind " << wind << ": " << measured << " s";
        // And the spectrum's own periods sit where the wind puts them: the mean period near 0.77 of the peak's.
        EXPECT_NEAR(expected.meanPeriod / period, 0.77, 0.05) << "wind " << wind;
    }
}

TEST(SeaSpectrum, AShortFetchGivesALowerPeakierSea) {
    WaveSettings open;
    open.windSpeed = 8;
    WaveSettings sheltered = open;
    sheltered.fetch = 2;  // two kilometres of water upwind
    const SpectrumShape a = spectrumShape(open), b = spectrumShape(sheltered);
    EXPECT_DOUBLE_EQ(a.gamma, 1.0);
    EXPECT_GT(b.gamma, 3.0);
    EXPECT_GT(b.peakOmega, a.peakOmega * 1.5);
    const double wide = 100;
    EXPECT_LT(spectrumStatistics(sheltered, 0.01, wide).significantHeight,
              0.6 * spectrumStatistics(open, 0.01, wide).significantHeight);
    // A fetch long enough for the sea to grow fully is the open sea.
    sheltered.fetch = 5000;
    EXPECT_DOUBLE_EQ(spectrumShape(sheltered).peakOmega, a.peakOmega);
    // The spreading shares the energy out over a whole turn.
    for (double spreading : {0.0, 1.0, 6.0, 40.0}) {
        double sum = 0;
        for (int i = 0; i < 3600; ++i) sum += directionalSpreading(spreading, -kTau / 2 + (i + 0.5) * kTau / 3600) * kTau / 3600;
        EXPECT_NEAR(sum, 1.0, 1e-3) << spreading;
    }
}

TEST(SeaSimulation, SameSeedSameSeaAnotherSeedAnotherSea) {
    WaveSettings s;
    SeaSimulation a, b, c;
    a.configure(s);
    b.configure(s);
    s.seed = 8;
    c.configure(s);
    SeaField fa, fb, fc;
    a.step(12.5, fa);
    b.step(12.5, fb);
    c.step(12.5, fc);
    int same = 0, differ = 0;
    for (size_t i = 0; i < fa.nodes().size(); ++i) {
        const SeaNode &p = fa.nodes()[i], &q = fb.nodes()[i];
        same += p.height == q.height && p.dispX == q.dispX && p.dispZ == q.dispZ && p.fold == q.fold;
        differ += std::fabs(p.height - fc.nodes()[i].height) > 1e-3f;
    }
    EXPECT_EQ(same, static_cast<int>(fa.nodes().size()));
    EXPECT_GT(differ, static_cast<int>(fa.nodes().size()) / 2);
    // Reconfiguring with the same settings keeps the waves; stepping back in time gives the same moment again.
    a.configure(WaveSettings{});
    a.step(3.0, fa);
    a.step(12.5, fa);
    EXPECT_EQ(fa.nodes()[777].height, fb.nodes()[777].height);
}

TEST(SeaSimulation, EachSampleIsTheSumOfItsWavesAtThatMoment) {
    // The step's shortcuts (phases shared by the rows kz and -kz, the quarter-turn sine and cosine, the packed
    // spectrum rows) against the waves summed one by one in double precision at a few nodes and moments, hours
    // into a dive among them. A wrong sign on the mirrored rows or a phase off by a turn shows here.
    WaveSettings s;
    s.gridSize = 32;
    s.patchSize = 48;
    s.windSpeed = 8;
    s.windDirection = 70;
    s.choppiness = 1.3f;
    SeaSimulation sim;
    sim.configure(s);
    const int n = s.gridSize;
    const double dk = kTau / s.patchSize;
    SeaField f;
    for (double t : {0.0, 7.3, 3600.37}) {
        sim.step(t, f);
        for (const auto& [row, col] : {std::pair{0, 0}, {5, 17}, {31, 1}, {16, 16}, {22, 31}}) {
            double h = 0, dx = 0, dz = 0;
            for (int mz = -n / 2 + 1; mz < n / 2; ++mz) {
                for (int mx = -n / 2 + 1; mx < n / 2; ++mx) {
                    if (mx == 0 && mz == 0) continue;
                    const double kx = mx * dk, kz = mz * dk, k = std::hypot(kx, kz);
                    const double omega = std::sqrt(kGravity * k);
                    const std::complex<double> h0(sim.startingAmplitude(mx, mz));
                    const std::complex<double> opposite = std::conj(std::complex<double>(sim.startingAmplitude(-mx, -mz)));
                    const std::complex<double> wave = h0 * std::polar(1.0, -omega * t) + opposite * std::polar(1.0, omega * t);
                    const std::complex<double> here = wave * std::polar(1.0, kTau * (mx * col + mz * row) / n);
                    h += here.real();
                    const std::complex<double> sideways = std::complex<double>(0, s.choppiness) * here / k;
                    dx += (sideways * kx).real();
                    dz += (sideways * kz).real();
                }
            }
            const SeaNode& node = f.nodes()[static_cast<size_t>(row * n + col)];
            EXPECT_NEAR(node.height, h, 2e-5) << t << " at " << row << ", " << col;
            EXPECT_NEAR(node.dispX, dx, 2e-5) << t << " at " << row << ", " << col;
            EXPECT_NEAR(node.dispZ, dz, 2e-5) << t << " at " << row << ", " << col;
        }
    }
    EXPECT_GT(f.maxHeight() - f.minHeight(), 0.5f);
    EXPECT_EQ(sim.startingAmplitude(0, 0), std::complex<float>{});
    EXPECT_EQ(sim.startingAmplitude(n / 2, 3), std::complex<float>{});
}

TEST(SeaSimulation, BothBuildsOfTheLoopsGiveTheSameSeaBitForBit) {
    if (!SeaSimulation::available(SeaSimulation::Loops::Avx2)) GTEST_SKIP() << "no AVX2 loops on this build or processor";
    // Odd-sized rows for the wide lanes' leftovers (a 16-grid's half rows are 9 long), choppy enough to fold.
    for (int grid : {16, 128}) {
        WaveSettings s;
        s.gridSize = grid;
        s.windSpeed = 11;
        s.choppiness = 1.6f;
        SeaSimulation wide, portable;
        wide.useLoops(SeaSimulation::Loops::Avx2);
        portable.useLoops(SeaSimulation::Loops::Portable);
        ASSERT_EQ(wide.loops(), SeaSimulation::Loops::Avx2);
        ASSERT_EQ(portable.loops(), SeaSimulation::Loops::Portable);
        wide.configure(s);
        portable.configure(s);
        SeaField a, b;
        for (double t : {0.4, 5000.25}) {
            wide.step(t, a);
            portable.step(t, b);
            int differ = 0;
            for (size_t i = 0; i < a.nodes().size(); ++i) {
                const SeaNode &p = a.nodes()[i], &q = b.nodes()[i];
                differ += !(p.height == q.height && p.dispX == q.dispX && p.dispZ == q.dispZ && p.fold == q.fold &&
                            a.normals()[i] == b.normals()[i]);
            }
            EXPECT_EQ(differ, 0) << grid << " at " << t;
            EXPECT_EQ(a.minHeight(), b.minHeight());
            EXPECT_EQ(a.maxDisplacement(), b.maxDisplacement());
        }
    }
}

TEST(SeaSimulation, GlassWithoutWindAndOnlyUpAndDownWithoutChoppiness) {
    const struct {
        float wind, chop, heightScale;
        bool heights, sideways;
    } cases[] = {{0, 0.8f, 1, false, false}, {6, 0, 1, true, false}, {6, 0.8f, 0, false, false}, {6, 0.8f, 1, true, true}};
    for (const auto& c : cases) {
        WaveSettings s;
        s.windSpeed = c.wind;
        s.choppiness = c.chop;
        s.heightScale = c.heightScale;
        SeaSimulation sim;
        sim.configure(s);
        SeaField f;
        sim.step(4.0, f);
        float h = 0, d = 0, foldOff = 0;
        for (const SeaNode& n : f.nodes()) {
            h = std::max(h, std::fabs(n.height));
            d = std::max(d, std::max(std::fabs(n.dispX), std::fabs(n.dispZ)));
            foldOff = std::max(foldOff, std::fabs(n.fold - 1.0f));
        }
        EXPECT_EQ(h > 0.01f, c.heights) << c.wind << " " << c.chop;
        EXPECT_EQ(d > 0.01f, c.sideways) << c.wind << " " << c.chop;
        if (!c.sideways) {
            EXPECT_LT(foldOff, 1e-5f);
        }
    }
}

TEST(SeaSimulation, ThePatchRepeatsWithoutASeam) {
    SeaSimulation sim;
    WaveSettings s;
    s.windSpeed = 9;
    sim.configure(s);
    SeaField f;
    sim.step(7.0, f);
    const int n = f.size();
    // Steps between neighbours across the patch's edge are like those inside it.
    float inside = 0, across = 0;
    for (int row = 0; row < n; ++row) {
        const auto at = [&](int col) { return f.nodes()[static_cast<size_t>(row * n + col)].height; };
        for (int col = 0; col + 1 < n; ++col) inside = std::max(inside, std::fabs(at(col + 1) - at(col)));
        across = std::max(across, std::fabs(at(0) - at(n - 1)));
    }
    EXPECT_LE(across, inside);
    EXPECT_GT(across, 0.0f);
}

TEST(SeaSimulation, WavesRunDownwind) {
    // Where the surface rises with x, a wave running toward +x brings it down: height change and slope along the
    // wind are opposed, and along its crosswind they are not tied.
    const float directions[] = {0, 90, 180, 270};
    for (float dir : directions) {
        WaveSettings s;
        s.windSpeed = 6;
        s.windDirection = dir;
        s.spreading = 20;
        s.choppiness = 0;
        SeaSimulation sim;
        sim.configure(s);
        SeaField a, b;
        sim.step(5.0, a);
        sim.step(5.05, b);
        const int n = a.size();
        const float wx = std::cos(dir * kDeg2Rad), wz = std::sin(dir * kDeg2Rad);
        double along = 0, across = 0, norm1 = 0, norm2 = 0;
        for (int row = 0; row < n; ++row) {
            for (int col = 0; col < n; ++col) {
                const auto h = [&](int c, int r) { return a.nodes()[static_cast<size_t>(((r + n) % n) * n + (c + n) % n)].height; };
                const double hx = h(col + 1, row) - h(col - 1, row), hz = h(col, row + 1) - h(col, row - 1);
                const double dh = b.nodes()[static_cast<size_t>(row * n + col)].height - h(col, row);
                along += dh * (hx * wx + hz * wz);
                across += dh * (-hx * wz + hz * wx);
                norm1 += dh * dh;
                norm2 += hx * hx + hz * hz;
            }
        }
        const double scale = std::sqrt(norm1 * norm2);
        EXPECT_LT(along / scale, -0.8) << dir;
        EXPECT_LT(std::fabs(across / scale), 0.3) << dir;
    }
}

TEST(SeaSimulation, ChopBunchesTheCrestsUpUntilTheyFoldAndNormalsStayUnit) {
    // The least area ratio of the surface falls as the sideways scale grows; far enough and crests fold over.
    float previous = 1.0f;
    for (float chop : {0.5f, 1.5f, 3.0f, 5.0f}) {
        WaveSettings s;
        s.windSpeed = 9;
        s.choppiness = chop;
        SeaSimulation sim;
        sim.configure(s);
        SeaField f;
        sim.step(9.0, f);
        int folded = 0;
        float least = 1;
        for (size_t i = 0; i < f.nodes().size(); ++i) {
            folded += f.nodes()[i].fold < 0.0f;
            least = std::min(least, f.nodes()[i].fold);
            ASSERT_NEAR(f.normals()[i].length(), 1.0f, 1e-4f);
        }
        EXPECT_LT(least, previous) << chop;
        previous = least;
        if (chop >= 5.0f) {
            EXPECT_GT(folded, 0) << chop;
        } else if (chop <= 0.5f) {
            EXPECT_EQ(folded, 0) << chop;
        }
        EXPECT_LT(folded, static_cast<int>(f.nodes().size()) / 20) << chop;
    }
}

TEST(SeaSimulation, SettingsOutOfRangeAreMadeSafeAndSaySo) {
    WaveSettings s;
    s.gridSize = 100;
    s.patchSize = -3;
    s.windSpeed = std::nanf("");
    s.choppiness = -1;
    std::string problem;
    const WaveSettings safe = sanitized(s, &problem);
    EXPECT_EQ(safe.gridSize, 128);
    EXPECT_EQ(safe.patchSize, 128.0f);
    EXPECT_EQ(safe.windSpeed, 0.0f);
    EXPECT_EQ(safe.choppiness, 0.0f);
    for (const char* name : {"gridSize", "patchSize", "windSpeed", "choppiness"})
        EXPECT_NE(problem.find(name), std::string::npos) << name;
    sanitized(WaveSettings{}, &problem);
    EXPECT_EQ(problem, "");
    SeaSimulation sim;
    sim.configure(s);
    SeaField f;
    sim.step(1.0, f);
    EXPECT_EQ(f.size(), 128);
    for (const SeaNode& n : f.nodes()) ASSERT_EQ(n.height, 0.0f);
}

}  // namespace
}  // namespace dive::test
