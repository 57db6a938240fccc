// The synthesized clips: each is there, well formed, loops cleanly where it loops, and sounds like what it names
// (measured: timing, level contour, spectrum, pitch movement).
#include "content/sounds/game_sounds.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "sound_analysis.hpp"

namespace dive {
namespace {

using namespace analysis;

class GameSounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        library_ = new SoundLibrary();
        loadGameSounds(*library_);
    }
    static void TearDownTestSuite() {
        delete library_;
        library_ = nullptr;
    }
    static const AudioClip& clip(const char* name) { return *library_->get(name); }
    static SoundLibrary* library_;
};
SoundLibrary* GameSounds::library_ = nullptr;

struct Expect {
    const char* name;
    bool loop;
    int channels;
    double minSeconds, maxSeconds;
};
const Expect kExpected[] = {
    {"button", false, 1, 0.04, 0.15},  {"diving", false, 2, 1.2, 3.0},  {"treasure", false, 2, 1.5, 4.0},
    {"bubble0", false, 1, 0.15, 0.6}, {"bubble1", false, 1, 0.15, 0.6}, {"menu", true, 2, 15.0, 30.0},
    {"bg", true, 2, 10.0, 30.0},       {"breath", true, 2, 4.0, 5.0},    {"wind", true, 2, 10.0, 30.0},
};

TEST_F(GameSounds, EveryNameTheGameAsksForIsThereAndWellFormed) {
    EXPECT_EQ(library_->size(), std::size(kExpected));
    EXPECT_EQ(gameSoundRecipes().size(), std::size(kExpected));
    for (const Expect& e : kExpected) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(library_->contains(e.name));
        const AudioClip& c = clip(e.name);
        EXPECT_EQ(c.name(), e.name);
        EXPECT_EQ(c.channels(), e.channels);
        EXPECT_GE(c.length(), e.minSeconds);
        EXPECT_LE(c.length(), e.maxSeconds);
        float peak = 0.0f;
        for (float s : c.samples()) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_GT(peak, 0.05f);
        EXPECT_LE(peak, 1.0f);
        auto recipe = std::find_if(gameSoundRecipes().begin(), gameSoundRecipes().end(),
                                   [&](const SoundRecipe& r) { return std::string(r.name) == e.name; });
        ASSERT_NE(recipe, gameSoundRecipes().end());
        EXPECT_EQ(recipe->loop, e.loop);
    }
}

TEST_F(GameSounds, EffectsStartAndEndQuietly) {
    for (const Expect& e : kExpected) {
        if (e.loop) continue;
        SCOPED_TRACE(e.name);
        const AudioClip& c = clip(e.name);
        for (int ch = 0; ch < c.channels(); ++ch) {
            auto x = Channel(c, ch);
            // A clean start (the mixer starts a voice on its first frame) and a tail faded to nothing.
            EXPECT_LT(std::fabs(x.front()), 0.02f);
            EXPECT_LT(std::fabs(x.back()), 1e-3f);
        }
    }
}

TEST_F(GameSounds, LoopsJoinWithoutAClickOrALevelJump) {
    for (const Expect& e : kExpected) {
        if (!e.loop) continue;
        SCOPED_TRACE(e.name);
        const AudioClip& c = clip(e.name);
        for (int ch = 0; ch < c.channels(); ++ch) {
            auto x = Channel(c, ch);
            Seam seam = SeamOf(x);
            EXPECT_LE(seam.jump, seam.typical) << "channel " << ch;
            // The last and first 20 ms are as loud as each other, within the wobble of the sound itself.
            double before = Rms(x, x.size() - At(0.02), x.size()), after = Rms(x, 0, At(0.02));
            EXPECT_NEAR(before, after, 0.35 * std::max(before, after) + 1e-4) << "channel " << ch;
        }
    }
}

TEST_F(GameSounds, SynthesisIsDeterministicAndDoesNotDependOnThreads) {
    for (const SoundRecipe& r : gameSoundRecipes()) {
        SCOPED_TRACE(r.name);
        AudioClip again = r.make();
        auto a = again.samples(), b = clip(r.name).samples();
        ASSERT_EQ(a.size(), b.size());
        EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin()));
    }
}

TEST_F(GameSounds, ButtonIsAShortSoftClick) {
    auto x = Channel(clip("button"), 0);
    // Nearly all of it in the first 30 ms, and a body in the midrange, neither a boom nor a hiss.
    EXPECT_GT(Energy(x, 0, At(0.03)), 0.9 * Energy(x, 0, x.size()));
    Spectrum s = SpectrumOf(x, 0, x.size(), 4096);
    EXPECT_GT(s.centroid(), 500.0);
    EXPECT_LT(s.centroid(), 4000.0);
    EXPECT_LT(s.fraction(8000.0, 24000.0), 0.05);
}

TEST_F(GameSounds, DivingIsASplashWithAThumpAndADecayingTail) {
    auto x = Mono(clip("diving"));
    auto env = Envelope(x, 0.01);
    size_t loudest = static_cast<size_t>(std::max_element(env.begin(), env.end()) - env.begin());
    EXPECT_LT(loudest, 8u) << "the impact comes within 80 ms";
    EXPECT_GT(env[0], 0.05 * env[loudest]) << "the attack is fast";
    double quarter = static_cast<double>(x.size()) / kRate / 4.0;
    EXPECT_LT(Rms(x, 3 * quarter, 4 * quarter), Rms(x, 0.0, quarter) / 4.0);
    // Broadband spray at the start, with a low thump under it.
    Spectrum impact = SpectrumOf(x, 0, At(0.3), 4096);
    EXPECT_GT(impact.band(1000.0, 12000.0), 0.4 * impact.band(200.0, 24000.0));
    EXPECT_GT(impact.fraction(20.0, 150.0), 0.05);
    EXPECT_GT(impact.flatness(500.0, 8000.0), 0.1) << "noise, not tones";
    // The spray dulls as it decays.
    EXPECT_LT(SpectrumOf(x, At(1.0), At(1.5), 4096).centroid(200.0, 24000.0), 0.5 * impact.centroid(200.0, 24000.0));
}

TEST_F(GameSounds, TreasureIsAChimeOfRingingPartials) {
    auto x = Mono(clip("treasure"));
    Spectrum s = SpectrumOf(x, At(0.35), At(1.2));
    // Tonal: a few sharp peaks, not noise; the strongest is one of the arpeggio's notes.
    EXPECT_LT(s.flatness(500.0, 8000.0), 0.05);
    double peak = s.peakHz();
    bool onANote = false;
    for (double note : {1046.5, 1318.5, 1568.0, 2093.0}) onANote = onANote || std::fabs(peak - note) < 15.0;
    EXPECT_TRUE(onANote) << peak;
    // An inharmonic partial of the lowest strike rings above it (2.756 times, not 2 or 3 times).
    EXPECT_GT(s.band(2870.0, 2900.0), 20.0 * s.band(2400.0, 2600.0));
    // It rings down.
    double len = static_cast<double>(x.size()) / kRate;
    EXPECT_LT(Rms(x, len - 0.5, len), Rms(x, 0.3, 0.8) / 10.0);
}

TEST_F(GameSounds, BubblesRiseInPitchAndTheSmallerOnesSitHigher) {
    for (const char* name : {"bubble0", "bubble1"}) {
        SCOPED_TRACE(name);
        auto x = Channel(clip(name), 0);
        double early = ZeroCrossingHz(x, 0.001, 0.012), later = ZeroCrossingHz(x, 0.028, 0.048);
        EXPECT_GT(early, 200.0);
        EXPECT_GT(later, 1.25 * early) << "a bubble's pitch rises";
        // Blips with quick decays: silence between them, not a drone.
        auto env = Envelope(x, 0.005);
        double top = *std::max_element(env.begin(), env.end());
        EXPECT_LT(env.back(), 0.01 * top);
    }
    double low = SpectrumOf(Channel(clip("bubble0"), 0)).centroid();
    double high = SpectrumOf(Channel(clip("bubble1"), 0)).centroid();
    EXPECT_GT(high, 1.3 * low);
}

TEST_F(GameSounds, MenuIsACalmEvolvingPad) {
    auto x = Mono(clip("menu"));
    Spectrum s = SpectrumOf(x);
    EXPECT_GT(s.fraction(60.0, 3000.0), 0.97);
    EXPECT_LT(s.flatness(80.0, 1000.0), 0.05) << "chords, not noise";
    // No attacks anywhere: neighbouring 100 ms windows never jump in level.
    auto env = Envelope(x, 0.1);
    for (size_t i = 1; i < env.size(); ++i) {
        ASSERT_LT(env[i], 1.3 * env[i - 1]) << "at " << static_cast<double>(i) * 0.1 << " s";
        ASSERT_GT(env[i], env[i - 1] / 1.3) << "at " << static_cast<double>(i) * 0.1 << " s";
    }
    // The harmony moves: the middle of the first chord and of the second have different spectra.
    EXPECT_LT(SpectrumOf(x, At(2.0), At(4.0)).similarity(SpectrumOf(x, At(8.0), At(10.0))), 0.8);
    // Left and right drift against each other.
    auto l = Channel(clip("menu"), 0), r = Channel(clip("menu"), 1);
    double lr = 0.0, ll = 0.0, rr = 0.0;
    for (size_t n = 0; n < l.size(); ++n) {
        lr += static_cast<double>(l[n]) * r[n];
        ll += static_cast<double>(l[n]) * l[n];
        rr += static_cast<double>(r[n]) * r[n];
    }
    EXPECT_LT(lr / std::sqrt(ll * rr), 0.95);
}

TEST_F(GameSounds, UnderwaterDroneSitsLowAndMovesSlowly) {
    auto x = Mono(clip("bg"));
    Spectrum s = SpectrumOf(x);
    EXPECT_GT(s.fraction(0.0, 500.0), 0.9);
    EXPECT_LT(s.fraction(2000.0, 24000.0), 0.01);
    auto env = Envelope(x, 0.5);
    double lo = *std::min_element(env.begin(), env.end()), hi = *std::max_element(env.begin(), env.end());
    EXPECT_GT(hi, 1.1 * lo) << "a slow swell, not a flat hum";
    EXPECT_LT(hi, 3.0 * lo) << "a swell, not gusts";
}

TEST_F(GameSounds, BreathHasAnInhaleHissAPauseAndABubblyExhale) {
    auto x = Mono(clip("breath"));
    Spectrum inhale = SpectrumOf(x, At(0.3), At(1.2), 4096);
    Spectrum exhale = SpectrumOf(x, At(2.1), At(3.3), 4096);
    EXPECT_GT(inhale.centroid(), 1800.0) << "a hiss";
    EXPECT_LT(exhale.centroid(), 1200.0) << "a rumble";
    EXPECT_GT(inhale.flatness(1000.0, 6000.0), 0.1);
    double loud = std::max(Rms(x, 0.3, 1.2), Rms(x, 2.1, 3.3));
    EXPECT_LT(Rms(x, 1.5, 1.85), 0.05 * loud) << "a pause between the two";
    EXPECT_LT(Rms(x, 4.2, 4.6), 0.05 * loud) << "quiet before the next breath";
    // The exhale flutters: its 10 ms level jumps about far more than the steady inhale's.
    auto spread = [&](double t0, double t1) {
        auto env = Envelope(std::vector<float>(x.begin() + static_cast<long>(At(t0)), x.begin() + static_cast<long>(At(t1))),
                            0.01);
        double mean = 0.0, var = 0.0;
        for (double v : env) mean += v;
        mean /= static_cast<double>(env.size());
        for (double v : env) var += (v - mean) * (v - mean);
        return std::sqrt(var / static_cast<double>(env.size())) / mean;
    };
    EXPECT_GT(spread(2.2, 3.2), 1.5 * spread(0.4, 1.1));
}

TEST_F(GameSounds, WindIsGustyBandPassedNoise) {
    auto x = Mono(clip("wind"));
    Spectrum s = SpectrumOf(x);
    EXPECT_GT(s.fraction(100.0, 3000.0), 0.8);
    EXPECT_GT(s.flatness(300.0, 1500.0), 0.2) << "noise, not tones";
    auto env = Envelope(x, 0.5);
    double lo = *std::min_element(env.begin(), env.end()), hi = *std::max_element(env.begin(), env.end());
    EXPECT_GT(hi, 2.0 * lo) << "gusts come and go";
    // Gusts raise the pitch of the wind as well as its level.
    size_t top = static_cast<size_t>(std::max_element(env.begin(), env.end()) - env.begin());
    size_t calm = static_cast<size_t>(std::min_element(env.begin(), env.end()) - env.begin());
    EXPECT_GT(SpectrumOf(x, top * At(0.5), (top + 1) * At(0.5), 4096).centroid(),
              SpectrumOf(x, calm * At(0.5), (calm + 1) * At(0.5), 4096).centroid());
}

TEST_F(GameSounds, TheAmbiencesAreTellApartBySpectrum) {
    double droneLow = SpectrumOf(Mono(clip("bg"))).fraction(0.0, 300.0);
    double windLow = SpectrumOf(Mono(clip("wind"))).fraction(0.0, 300.0);
    EXPECT_GT(droneLow, 2.0 * windLow);
    EXPECT_GT(SpectrumOf(Mono(clip("wind"))).centroid(), 2.0 * SpectrumOf(Mono(clip("bg"))).centroid());
}

}  // namespace
}  // namespace dive
