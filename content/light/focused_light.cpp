// Sunlight through a wavy surface: every ray is bent by the local slope and lands a little off its straight path;
// where neighbouring rays land together the light is focused into bright lines. The surface is a sum of travelling
// waves whose wave numbers are whole repeats of the tile and whose frequencies are whole turns of the time loop, so
// the pattern tiles in space and loops in time by construction.
#include <cmath>

#include "content/light/light_frames.hpp"
#include "platform/math/random.hpp"
#include "platform/math/scalar.hpp"

namespace dive {

namespace {

struct Wave {
    float kx, ky;   // repeats across the tile, times 2 pi
    float amp;
    float turns;    // whole turns per time loop, times 2 pi (the sign sets the travel)
    float phase;
};

std::vector<Wave> makeWaves(uint32_t seed, int maxWaves) {
    Rng rng(seed);
    std::vector<Wave> waves;
    const int wanted = 10;
    const int lo = 2, hi = std::max(maxWaves, lo);
    for (int guard = 0; static_cast<int>(waves.size()) < wanted && guard < 1000; ++guard) {
        int kx = rng.range(-hi, hi + 1), ky = rng.range(-hi, hi + 1);
        float k = std::sqrt(static_cast<float>(kx * kx + ky * ky));
        if (k < static_cast<float>(lo) || k > static_cast<float>(hi) + 0.5f) continue;
        // One wave per direction (either way along it), so no single slant runs through the whole pattern.
        bool taken = false;
        for (const Wave& o : waves) taken = taken || std::fabs(o.kx * static_cast<float>(ky) - o.ky * static_cast<float>(kx)) < 1e-3f;
        if (taken) continue;
        Wave w;
        w.kx = 2.0f * kPi * static_cast<float>(kx);
        w.ky = 2.0f * kPi * static_cast<float>(ky);
        // Every scale bends the light about as much: the curvature amp * k^2 is shared out evenly.
        w.amp = rng.range(0.7f, 1.0f) / (k * k);
        // Longer waves travel more slowly, as on the sea.
        w.turns = 2.0f * kPi * static_cast<float>(k > 3.5f ? 2 : 1) * (rng.range(0, 2) == 0 ? 1.0f : -1.0f);
        w.phase = rng.range(0.0f, 2.0f * kPi);
        waves.push_back(w);
    }
    return waves;
}

int wrap(int i, int n) {
    int m = i % n;
    return m < 0 ? m + n : m;
}

void boxBlur(std::vector<float>& v, int n) {
    std::vector<float> tmp(v.size());
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            tmp[static_cast<size_t>(y * n + x)] =
                (v[static_cast<size_t>(y * n + wrap(x - 1, n))] + v[static_cast<size_t>(y * n + x)] +
                 v[static_cast<size_t>(y * n + wrap(x + 1, n))]) /
                3.0f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            v[static_cast<size_t>(y * n + x)] =
                (tmp[static_cast<size_t>(wrap(y - 1, n) * n + x)] + tmp[static_cast<size_t>(y * n + x)] +
                 tmp[static_cast<size_t>(wrap(y + 1, n) * n + x)]) /
                3.0f;
}

}  // namespace

std::vector<float> focusedLight(int size, float loop, float focus, int blur, uint32_t seed, int maxWaves) {
    const int n = std::max(size, 1);
    const std::vector<Wave> waves = makeWaves(seed, maxWaves);
    float curvature = 0.0f;
    for (const Wave& w : waves) curvature += w.amp * (w.kx * w.kx + w.ky * w.ky);
    const float reach = curvature > 0.0f ? focus / curvature : 0.0f;

    // Four rays per pixel, each carrying a quarter of a pixel's light, so an unbent surface gives exactly 1.
    constexpr int kSub = 2;
    const float weight = 1.0f / static_cast<float>(kSub * kSub);
    const int rays = n * kSub;
    std::vector<float> light(static_cast<size_t>(n) * static_cast<size_t>(n), 0.0f);
    // cos(a + b) from tables of a (along u) and b (along v, with the wave's travel), so a frame costs a few
    // multiplications per ray and wave instead of a cosine.
    const size_t count = waves.size(), r = static_cast<size_t>(rays);
    std::vector<float> cu(count * r), su(count * r), cv(count * r), sv(count * r);
    for (size_t k = 0; k < count; ++k)
        for (size_t i = 0; i < r; ++i) {
            const float p = (static_cast<float>(i) + 0.5f) / static_cast<float>(rays);
            const Wave& w = waves[k];
            cu[k * r + i] = std::cos(w.kx * p);
            su[k * r + i] = std::sin(w.kx * p);
            cv[k * r + i] = std::cos(w.ky * p - w.turns * loop + w.phase);
            sv[k * r + i] = std::sin(w.ky * p - w.turns * loop + w.phase);
        }
    for (int j = 0; j < rays; ++j)
        for (int i = 0; i < rays; ++i) {
            const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(rays);
            const float v = (static_cast<float>(j) + 0.5f) / static_cast<float>(rays);
            float gx = 0.0f, gy = 0.0f;
            for (size_t k = 0; k < count; ++k) {
                const size_t a = k * r + static_cast<size_t>(i), b = k * r + static_cast<size_t>(j);
                const float c = waves[k].amp * (cu[a] * cv[b] - su[a] * sv[b]);
                gx += waves[k].kx * c;
                gy += waves[k].ky * c;
            }
            // Where the ray lands, in pixels, and its share of the four pixels round that point.
            const float px = (u - reach * gx) * static_cast<float>(n) - 0.5f;
            const float py = (v - reach * gy) * static_cast<float>(n) - 0.5f;
            const float fx = std::floor(px), fy = std::floor(py);
            const float ax = px - fx, ay = py - fy;
            const int x0 = wrap(static_cast<int>(fx), n), y0 = wrap(static_cast<int>(fy), n);
            const int x1 = wrap(x0 + 1, n), y1 = wrap(y0 + 1, n);
            light[static_cast<size_t>(y0 * n + x0)] += weight * (1 - ax) * (1 - ay);
            light[static_cast<size_t>(y0 * n + x1)] += weight * ax * (1 - ay);
            light[static_cast<size_t>(y1 * n + x0)] += weight * (1 - ax) * ay;
            light[static_cast<size_t>(y1 * n + x1)] += weight * ax * ay;
        }
    for (int b = 0; b < blur; ++b) boxBlur(light, n);
    return light;
}

}  // namespace dive
