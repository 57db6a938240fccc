/*
 * Produces repeatable pseudo-random numbers from four words of state. seed fills the state, next
 * advances it, and the ranges, points and rotations are built on next, so a given seed and order
 * of calls repeat the same results. The shared engine at the end is one such generator, and each
 * draw from it shifts what later callers get.
 */
#include "platform/math/random.hpp"

#include <cmath>

namespace dive {

static uint64_t splitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void Rng::seed(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = splitMix(x), b = splitMix(x);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
    // The generator cannot leave an all-zero state: the shifts and xors would give zero forever.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

// xoshiro128**
uint32_t Rng::next() {
    auto rotl = [](uint32_t v, int k) { return (v << k) | (v >> (32 - k)); };
    uint32_t result = rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

float Rng::range(float a, float b) {
    // 24 bits over 2^24 - 1 steps so that both ends can come up.
    float u = static_cast<float>(next() >> 8) / 16777215.0f;
    // Rounding may carry r slightly outside the ends, so it is clamped; the second return does the
    // same for reversed bounds.
    float r = a + (b - a) * u;
    if (a <= b) return r < a ? a : (r > b ? b : r);
    return r < b ? b : (r > a ? a : r);
}

int Rng::range(int a, int b) {
    if (b <= a) return a;
    // Subtracting in 64 bits keeps the span right even from the lowest int to the highest.
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    // Lemire's unbiased bounded draw.
    uint64_t m = static_cast<uint64_t>(next()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        // This is 2^32 mod span, the surplus of draws that would favour some results. For span 6
        // it is 4, leaving 715827882 draws for each result. A draw of 0xC0000000 gives 4.5 * 2^32,
        // so the result is a + 4.
        uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(next()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(a + static_cast<int64_t>(m >> 32));
}

Vec3 Rng::insideUnitSphere() {
    for (;;) {
        // Points of the cube outside the ball are drawn again, which keeps the density even;
        // scaling them inward would not. About half pass, so the number of draws used varies from
        // call to call.
        Vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (p.sqrLength() <= 1.0f) return p;
    }
}

Vec3 Rng::onUnitSphere() {
    for (;;) {
        Vec3 p = insideUnitSphere();
        float l = p.length();
        // Points very near the centre are redrawn, since dividing by a tiny length would magnify
        // rounding.
        if (l > 1e-3f) return p / l;
    }
}

Vec2 Rng::insideUnitCircle() {
    for (;;) {
        Vec2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (p.sqrLength() <= 1.0f) return p;
    }
}

Quat Rng::rotation() {
    // Shoemake's uniform rotation.
    float u1 = value(), u2 = value() * 2.0f * kPi, u3 = value() * 2.0f * kPi;
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return Quat{a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)}.normalized();
}

namespace random {
// The fixed seed makes each run draw the same sequence until initState is called.
static Rng g_engine{0x5eedu};
void initState(uint64_t seed) { g_engine.seed(seed); }
Rng& engine() { return g_engine; }
}  // namespace random

}  // namespace dive
