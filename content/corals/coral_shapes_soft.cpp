// The corals that move with the water (sea fans, anemones, soft corals, sea grass) and the dressing on the sand
// (starfish, urchins).
#include <cmath>
#include <vector>

#include "content/corals/coral_shapes.hpp"
#include "platform/math/noise.hpp"
#include "platform/math/scalar.hpp"

namespace dive::corals {

// All random numbers are drawn before the low mesh's early return, and the edge noise is read by u
// and not by column, so both meshes are cut from the same outline.
void seaFan(LowPolyBuilder& b, Rng& rng, CoralDetail d) {
    const bool full = d == CoralDetail::Full;
    const Color stem = Color{0.55f, 0.45f, 0.45f};
    const float stemTop = rng.range(0.18f, 0.28f);
    const Vec3 st[] = {{0, -0.03f, 0}, {0, stemTop, 0}};
    const float sr[] = {0.035f, 0.025f};
    b.tube(st, sr, full ? 4 : 3, stem, stem, false);
    // The lace: a polar grid in the fan's plane (z = 0), its texture a net of branches.
    const int across = full ? 12 : 6, out = full ? 6 : 3;
    const float spread = rng.range(60.0f, 75.0f), reach = rng.range(1.0f, 1.25f), lean = rng.range(-8.0f, 8.0f);
    const float wobble = rng.range(0.0f, 10.0f);
    std::vector<uint32_t> grid;
    for (int j = 0; j <= out; ++j) {
        const float v = static_cast<float>(j) / static_cast<float>(out);
        for (int i = 0; i <= across; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(across);
            // u from 0 to 1 becomes -1 to 1 across the fan: with a spread of 60 and a lean of 5
            // the sides stand at -55 and 65 degrees from upright.
            const float angle = (lean + spread * (2.0f * u - 1.0f)) * kDeg2Rad;
            // The outline is longest in the middle and falls to 0.7 of that at both sides, before
            // the noise makes it uneven.
            const float edge = reach * (1.0f - 0.3f * (2.0f * u - 1.0f) * (2.0f * u - 1.0f)) *
                               (0.88f + 0.24f * perlinNoise(u * 3.0f + wobble, 0.5f));
            const float r = 0.04f + (edge - 0.04f) * v;
            // A gentle cup, so the fan is not a perfect plane.
            const Vec3 p{std::sin(angle) * r, stemTop + std::cos(angle) * r, 0.06f * v * v * std::cos(angle * 2.0f)};
            const float shade = 0.7f + 0.3f * v;
            grid.push_back(b.vertex(p, Vec3::forward(), Color{shade, shade, shade}, {u, v}));
        }
    }
    // A row has one vertex more than it has cells, 13 for 12 at full detail, so a + row is the
    // vertex next to a in the row further out.
    const auto row = static_cast<uint32_t>(across + 1);
    for (int j = 0; j < out; ++j)
        for (int i = 0; i < across; ++i) {
            uint32_t a = grid[static_cast<size_t>(j) * row + static_cast<uint32_t>(i)];
            b.quad(a, a + 1, a + row + 1, a + row, Vec3::forward());
        }
    if (!full) return;
    // The three main branches stand a little proud of the lace on both sides.
    for (float branch : {-0.55f, 0.0f, 0.55f}) {
        // Ribbons come in pairs, one 0.012 in front of the lace and one 0.012 behind; laid in the
        // lace itself they would fight it for depth.
        for (float side : {-1.0f, 1.0f}) {
            std::vector<Vec3> path;
            std::vector<float> widths;
            for (int k = 0; k <= 4; ++k) {
                const float v = static_cast<float>(k) / 4.0f;
                // The three branches leave the stem along the lean and part as v grows: with a
                // spread of 60 the outer ones end 33 degrees to either side of it.
                const float angle = (lean + spread * branch * v) * kDeg2Rad;
                const float r = 0.02f + reach * 0.85f * v;
                path.push_back({std::sin(angle) * r, stemTop + std::cos(angle) * r,
                                0.06f * v * v * std::cos(angle * 2.0f) + side * 0.012f});
                widths.push_back(0.035f * (1.0f - 0.7f * v));
            }
            b.ribbon(path, widths, Vec3::right(), Color{0.85f, 0.8f, 0.8f}, Color{1, 1, 1});
        }
    }
}

void anemone(LowPolyBuilder& b, Rng& rng, CoralDetail d) {
    const bool full = d == CoralDetail::Full;
    const float r = rng.range(0.13f, 0.17f), h = rng.range(0.1f, 0.16f);
    const Vec2 column[] = {{r * 0.9f, -0.03f}, {r, h}, {0, h + 0.02f}};
    const Color foot = Color{0.8f, 0.55f, 0.4f}, disc = Color{0.9f, 0.8f, 0.6f};
    const Color colors[] = {foot, foot, disc};
    b.lathe({}, column, colors, full ? 8 : 4);
    const int tentacles = full ? 18 : 10;
    const Color base = Color{0.85f, 0.85f, 0.85f}, tip = Color{1, 1, 1};
    const float turn = rng.range(0.0f, 360.0f);
    for (int t = 0; t < tentacles; ++t) {
        const float heading = turn + 360.0f * static_cast<float>(t) / static_cast<float>(tentacles);
        // Two rows: the inner tentacles stand up, the outer ones fall outward.
        const bool inner = t % 3 == 0;
        // The inner tentacles are 6 of 18 at full detail and 4 of 10 at low, rooted at about half
        // the distance of the outer ones.
        const Vec3 root = tiltedUp(90.0f, heading) * r * (inner ? 0.45f : 0.85f) + Vec3{0, h + 0.01f, 0};
        const float len = rng.range(0.3f, 0.42f) * (inner ? 0.8f : 1.0f);
        Vec3 dir = tiltedUp(inner ? rng.range(10.0f, 30.0f) : rng.range(45.0f, 70.0f), heading);
        std::vector<Vec3> path = {root};
        const int joints = full ? 2 : 1;
        for (int k = 1; k <= joints; ++k) {
            // Each joint pulls the direction down and a little sideways. Normalising it again
            // keeps every piece len / joints long, so the bends do not change the tentacle's
            // length.
            dir = (dir + Vec3{0, -0.25f, 0} + Vec3{rng.range(-0.2f, 0.2f), 0, rng.range(-0.2f, 0.2f)}).normalized();
            path.push_back(path.back() + dir * (len / static_cast<float>(joints)));
        }
        std::vector<float> radii(path.size());
        // path holds the root and at least one joint, so the divisor is 1 or more. The radii taper
        // from 0.024 to 0.0096, by way of 0.0168 at full detail.
        for (size_t k = 0; k < radii.size(); ++k)
            radii[k] = 0.024f * (1.0f - 0.6f * static_cast<float>(k) / static_cast<float>(radii.size() - 1));
        b.tube(path, radii, 3, base, tip);
    }
}

void softCoral(LowPolyBuilder& b, Rng& rng, CoralDetail d) {
    const bool full = d == CoralDetail::Full;
    const Color trunk = Color{0.95f, 0.85f, 0.85f}, twig = Color{1, 0.92f, 0.92f};
    const Color puff = Color{1, 1, 1};
    const float h = rng.range(0.35f, 0.5f);
    const Vec3 tp[] = {{0, -0.03f, 0}, {rng.range(-0.04f, 0.04f), h * 0.5f, rng.range(-0.04f, 0.04f)}, {0, h, 0}};
    const float tr[] = {0.09f, 0.07f, 0.05f};
    b.tube(tp, tr, full ? 5 : 4, trunk, Color::lerp(trunk, twig, 0.3f), false);
    const int branches = full ? 6 : 4;
    const float turn = rng.range(0.0f, 360.0f);
    for (int i = 0; i < branches; ++i) {
        const float heading = turn + 360.0f * static_cast<float>(i) / static_cast<float>(branches) + rng.range(-20.0f, 20.0f);
        // Branches leave only the upper half of the trunk, and lie on the line between its middle
        // and top points even where the trunk slants.
        const Vec3 from = tp[1] + (tp[2] - tp[1]) * rng.range(0.0f, 1.0f);
        const Vec3 dir = tiltedUp(rng.range(30.0f, 60.0f), heading);
        const float len = rng.range(0.2f, 0.32f);
        // The end is lifted by 0.1 but the middle by only 0.04, less than half, so the branch
        // curves upward. Low detail draws the straight line between the two ends instead.
        const Vec3 mid = from + dir * len * 0.5f + Vec3{0, 0.04f, 0};
        const Vec3 end = from + dir * len + Vec3{0, 0.1f, 0};
        const Vec3 bp[] = {from, mid, end};
        const float br[] = {0.04f, 0.03f, 0.022f};
        if (full) {
            b.tube(bp, br, 4, Color::lerp(trunk, twig, 0.3f), twig, false);
        } else {
            const Vec3 lp[] = {from, end};
            const float lr[] = {0.04f, 0.022f};
            b.tube(lp, lr, 3, Color::lerp(trunk, twig, 0.3f), twig, false);
        }
        // A puff of polyps at the branch's end: a small ball.
        const float pr = rng.range(0.06f, 0.09f);
        const Vec2 ball[] = {{0, -pr * 0.8f}, {pr, 0}, {pr * 0.8f, pr * 0.6f}, {0, pr}};
        const Color bc[] = {twig, puff, puff, puff};
        const uint32_t first = static_cast<uint32_t>(b.vertexCount());
        b.lathe({}, ball, bc, full ? 6 : 4);
        // With pr 0.08 the ball's centre is 0.04 above the branch's end and its bottom 0.064 below
        // that centre, so the ball reaches 0.024 under the end and covers the tip.
        b.transformSince(first, {}, Quat::identity(), end + Vec3{0, pr * 0.5f, 0});
    }
}

void seaGrass(LowPolyBuilder& b, Rng& rng, CoralDetail d) {
    const bool full = d == CoralDetail::Full;
    const int blades = full ? 16 : 8, joints = full ? 4 : 2;
    const Color root = Color{0.45f, 0.6f, 0.3f}, tip = Color{0.8f, 0.9f, 0.45f};
    for (int i = 0; i < blades; ++i) {
        const float heading = rng.range(0.0f, 360.0f);
        // The foot is moved along the heading the blade leans in, so the clump opens outward from
        // its middle.
        const Vec3 foot = tiltedUp(90.0f, heading) * rng.range(0.0f, 0.18f) + Vec3{0, -0.02f, 0};
        const float len = rng.range(0.4f, 0.9f), lean = rng.range(5.0f, 25.0f), droop = rng.range(10.0f, 30.0f);
        std::vector<Vec3> path;
        std::vector<float> widths;
        Vec3 p = foot;
        for (int k = 0; k <= joints; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(joints);
            path.push_back(p);
            // Squaring t keeps the lower blade broad: the width is 0.035 at the root, about 0.03
            // halfway and 0.014 at the tip.
            widths.push_back(0.035f * (1.0f - 0.6f * t * t));
            // The tilt grows with t. At full detail a lean of 20 and a droop of 20 give pieces at
            // 20, 25, 30 and 35 degrees; the step after the last point goes unused.
            p += tiltedUp(lean + droop * t, heading) * (len / static_cast<float>(joints));
        }
        // The blade's flat side faces its lean, as grass bends over its broad side.
        const Vec3 side = tiltedUp(90.0f, heading + 90.0f);
        b.ribbon(path, widths, side, root, tip);
    }
}

void starfish(LowPolyBuilder& b, Rng& rng, CoralDetail d) {
    const bool full = d == CoralDetail::Full;
    // Five arms repeat every 72 degrees, so a larger turn would add no new positions.
    const float reach = rng.range(0.12f, 0.16f), turn = rng.range(0.0f, 72.0f);
    const Color top = Color{1, 0.95f, 0.9f}, edge = Color{0.8f, 0.72f, 0.68f};
    const uint32_t centre = b.vertex({0, 0.04f, 0}, Vec3::up(), top);
    std::vector<uint32_t> tips, notches, ridges;
    for (int i = 0; i < 5; ++i) {
        const float a = (turn + 72.0f * static_cast<float>(i)) * kDeg2Rad, an = a + 36.0f * kDeg2Rad;
        // Only the tip is bent, by up to 0.12 radians or about 7 degrees; the ridge and the
        // notches keep their even spacing, which makes the arm curve.
        const float bend = rng.range(-0.12f, 0.12f);
        const Vec3 tipDir{std::cos(a + bend), 0, std::sin(a + bend)};
        tips.push_back(b.vertex(tipDir * reach + Vec3{0, 0.008f, 0}, tipDir + Vec3::up(), edge));
        notches.push_back(b.vertex(Vec3{std::cos(an), 0, std::sin(an)} * reach * 0.32f + Vec3{0, 0.012f, 0}, Vec3::up(), edge));
        // A ridge takes no random number, so leaving it out at low detail does not shift the draws
        // of the arms after it.
        if (full) ridges.push_back(b.vertex(Vec3{std::cos(a), 0, std::sin(a)} * reach * 0.55f + Vec3{0, 0.03f, 0}, Vec3::up(), top));
    }
    for (size_t i = 0; i < 5; ++i) {
        // k is the notch before arm i, wrapping from arm 0 to notch 4, so each arm is filled in
        // between notches k and i.
        const size_t k = (i + 4) % 5;
        if (full) {
            b.triangle(centre, notches[k], ridges[i], Vec3::up());
            b.triangle(centre, ridges[i], notches[i], Vec3::up());
            b.triangle(notches[k], tips[i], ridges[i], Vec3::up());
            b.triangle(ridges[i], tips[i], notches[i], Vec3::up());
        } else {
            b.triangle(centre, notches[k], tips[i], Vec3::up());
            b.triangle(centre, tips[i], notches[i], Vec3::up());
        }
    }
    if (!full) return;
    // The underside, flat on the sand, with its own downward vertices.
    const uint32_t under = b.vertex({0, 0.0f, 0}, Vec3::down(), edge);
    std::vector<uint32_t> lowTips, lowNotches;
    for (size_t i = 0; i < 5; ++i) {
        // Tips and notches are read back from the builder and flattened to y = 0, so the underside
        // has the same outline as the top, bent tips included.
        lowTips.push_back(b.vertex(Vec3::scale(b.position(tips[i]), {1, 0, 1}), Vec3::down(), edge));
        lowNotches.push_back(b.vertex(Vec3::scale(b.position(notches[i]), {1, 0, 1}), Vec3::down(), edge));
    }
    for (size_t i = 0; i < 5; ++i) {
        const size_t k = (i + 4) % 5;
        b.triangle(under, lowNotches[k], lowTips[i], Vec3::down());
        b.triangle(under, lowTips[i], lowNotches[i], Vec3::down());
    }
}

void urchin(LowPolyBuilder& b, Rng& rng, CoralDetail d) {
    const bool full = d == CoralDetail::Full;
    const float r = rng.range(0.06f, 0.08f);
    // The body starts and ends on the axis, which closes it, and its lower end sits 0.2 r under
    // the sand.
    const Vec2 body[] = {{0, -r * 0.2f}, {r * 0.95f, r * 0.25f}, {r * 0.8f, r * 0.9f}, {0, r * 1.15f}};
    const Color shell = Color{0.5f, 0.42f, 0.5f};
    const Color colors[] = {shell, shell, shell, shell};
    b.lathe({}, body, colors, full ? 8 : 5);
    const int spines = full ? 26 : 10;
    const Color root = Color{0.55f, 0.5f, 0.6f}, tip = Color{0.95f, 0.9f, 1.0f};
    const Vec3 centre{0, r * 0.45f, 0};
    for (int i = 0; i < spines; ++i) {
        // Spread over the upper part of a sphere by the golden angle.
        const float y = 1.0f - 0.9f * (static_cast<float>(i) + 0.5f) / static_cast<float>(spines);
        // ring is the sideways part of a unit vector of height y. At full detail y falls from
        // about 0.98 to 0.12, so no spine points downward; the max keeps a negative number from
        // sqrt.
        const float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
        const float a = static_cast<float>(i) * 2.39996f;
        const Vec3 dir = Vec3{std::cos(a) * ring, y, std::sin(a) * ring}.normalized();
        const float len = rng.range(0.12f, 0.17f);
        const Vec3 sp[] = {centre + dir * r * 0.8f, centre + dir * (r + len)};
        const float sr[] = {0.007f, 0.0015f};
        b.tube(sp, sr, 3, root, tip, true);
    }
}

}  // namespace dive::corals
