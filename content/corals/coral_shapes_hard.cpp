// Hard corals and sponges: staghorn, table, brain, tube and barrel sponges. They stand still in the current.
#include <cmath>
#include <vector>

#include "content/corals/coral_shapes.hpp"
#include "platform/math/noise.hpp"
#include "platform/math/scalar.hpp"

namespace dive::corals {

// A tilt of 0 gives straight up and 90 a flat unit vector: tiltedUp(90, 0) is +x and tiltedUp(90,
// 90) is +z. The builders scale that flat vector to place feet and roots around the coral's axis.
Vec3 tiltedUp(float tilt, float heading) {
    const float t = tilt * kDeg2Rad, h = heading * kDeg2Rad;
    return {std::sin(t) * std::cos(h), std::cos(t), std::sin(t) * std::sin(h)};
}

namespace {
// Entry i of radii belongs to entry i of points, so whatever drops a joint has to drop it from
// both.
struct Limb {
    std::vector<Vec3> points;
    std::vector<float> radii;
};

// A limb growing from `start` along `dir`, bending up a little at each joint as branching corals reach for light.
Limb grow(Rng& rng, Vec3 start, Vec3 dir, float length, float r0, float r1, int joints) {
    Limb l;
    Vec3 p = start;
    // Pushes joints + 1 points, the first at start itself. With r0 0.06, r1 0.03 and 3 joints the
    // radii are 0.06, 0.05, 0.04 and 0.03. joints is a divisor, so it must be above zero.
    for (int i = 0; i <= joints; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(joints);
        l.points.push_back(p);
        l.radii.push_back(r0 + (r1 - r0) * t);
        // The bent direction is normalised again, so each step is length / joints long and the
        // limb keeps its length however much it twists.
        dir = (dir + Vec3{rng.range(-0.25f, 0.25f), 0.35f, rng.range(-0.25f, 0.25f)}).normalized();
        p += dir * (length / static_cast<float>(joints));
    }
    return l;
}
}  // namespace

// All twelve limbs are grown at both details and only then thinned out, so the number of random
// draws does not depend on the detail.
void staghorn(LowPolyBuilder& b, Rng& rng, CoralDetail d) {
    const bool full = d == CoralDetail::Full;
    const Color base = Color{0.58f, 0.52f, 0.44f}, tip = Color{1.0f, 0.97f, 0.9f};
    std::vector<Limb> limbs;
    const int primaries = 4;
    const float turn = rng.range(0.0f, 360.0f);
    for (int i = 0; i < primaries; ++i) {
        const float heading = turn + 90.0f * static_cast<float>(i) + rng.range(-25.0f, 25.0f);
        Vec3 start = tiltedUp(90.0f, heading) * rng.range(0.03f, 0.12f);
        limbs.push_back(grow(rng, start, tiltedUp(rng.range(25.0f, 55.0f), heading), rng.range(0.55f, 0.8f), 0.06f,
                             0.03f, 3));
    }
    // Side branches fork off the primaries part way up, turned further out.
    for (int i = 0; i < 8; ++i) {
        // Taken afresh each turn, because the push_back below may move the limbs; the parent's
        // values are read before the push happens.
        const Limb& parent = limbs[static_cast<size_t>(i % primaries)];
        // Branches 0 to 3 fork at joint 1 and 4 to 7 at joint 2, one of each per primary. A
        // primary has points 0 to 3, so at + 1 stays in range.
        const int at = 1 + i / primaries;
        const Vec3 from = parent.points[static_cast<size_t>(at)];
        const Vec3 along = (parent.points[static_cast<size_t>(at) + 1] - from).normalized();
        const float heading = std::atan2(along.z, along.x) * kRad2Deg + (i % 2 ? 45.0f : -45.0f) + rng.range(-15.0f, 15.0f);
        limbs.push_back(grow(rng, from, (along + tiltedUp(70.0f, heading)).normalized(), rng.range(0.25f, 0.45f),
                             parent.radii[static_cast<size_t>(at)] * 0.8f, 0.024f, 2));
    }
    // Low detail keeps the primaries and two side branches, each in fewer, longer pieces.
    const size_t drawn = full ? limbs.size() : static_cast<size_t>(primaries) + 2;
    for (size_t i = 0; i < drawn; ++i) {
        Limb& l = limbs[i];
        if (!full) {
            // last is read before points is replaced, and the radii take the same indices as the
            // points. A primary goes from four points to 0, 2 and 3, a side branch from three to
            // its two ends.
            const size_t last = l.points.size() - 1;
            l.points = i < static_cast<size_t>(primaries) ? std::vector<Vec3>{l.points[0], l.points[2], l.points[last]}
                                                          : std::vector<Vec3>{l.points[0], l.points[last]};
            l.radii = i < static_cast<size_t>(primaries) ? std::vector<float>{l.radii[0], l.radii[2], l.radii[last]}
                                                         : std::vector<float>{l.radii[0], l.radii[last]};
        }
        b.tube(l.points, l.radii, full ? 4 : 3, i < static_cast<size_t>(primaries) ? base : Color::lerp(base, tip, 0.4f),
               tip);
    }
}

void tableCoral(LowPolyBuilder& b, Rng& rng, CoralDetail d, int variant) {
    const bool full = d == CoralDetail::Full;
    const int n = full ? 15 : 7;
    const Color stalk = Color{0.5f, 0.47f, 0.4f};
    const Color under = Color{0.38f, 0.37f, 0.33f};
    const Color mid = Color{0.7f, 0.75f, 0.62f}, rim = Color{0.95f, 0.97f, 0.86f};
    // Variant 2 gets a second plate, lower and smaller, its foot 0.55 m from the first. What is
    // drawn from rng depends on the tier and not on the detail, which keeps the two meshes alike.
    const int tiers = variant == 2 ? 2 : 1;
    for (int tier = 0; tier < tiers; ++tier) {
        const float height = tier == 0 ? rng.range(0.4f, 0.55f) : rng.range(0.22f, 0.3f);
        const float radius = tier == 0 ? rng.range(0.65f, 0.85f) : rng.range(0.35f, 0.45f);
        const Vec3 foot = tier == 0 ? Vec3{} : tiltedUp(90.0f, rng.range(0.0f, 360.0f)) * 0.55f;
        const Vec3 centre = foot + Vec3{rng.range(-0.08f, 0.08f), height, rng.range(-0.08f, 0.08f)};
        const Vec3 st[] = {foot, foot + (centre - foot) * 0.55f, centre};
        const float sr[] = {0.11f, 0.08f, 0.07f};
        if (full) {
            b.tube(st, sr, 5, stalk, stalk, false);
        } else {
            // The middle point lies on the line from foot to centre, so leaving it out does not
            // change the stalk's course.
            const Vec3 lst[] = {st[0], st[2]};
            b.tube(lst, sr, 3, stalk, stalk, false);
        }
        // The plate: a centre and two rings with a wavy rim, a little higher at the edge, and its underside.
        const float phase = rng.range(0.0f, 6.28f), lobes = static_cast<float>(rng.range(4, 7));
        std::vector<Vec3> ring1, ring2;
        for (int i = 0; i < n; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
            // The noise is sampled around a circle and so meets itself where the ring closes;
            // sampled along a alone it would leave a step in the rim.
            const float r = radius * (1.0f + 0.1f * std::sin(lobes * a + phase) +
                                      0.08f * (perlinNoise(std::cos(a) * 2.0f + phase, std::sin(a) * 2.0f) - 0.5f));
            const Vec3 dir{std::cos(a), 0, std::sin(a)};
            ring1.push_back(centre + dir * r * 0.5f + Vec3{0, 0.02f, 0});
            ring2.push_back(centre + dir * r + Vec3{0, 0.05f + 0.03f * std::sin(a * 3.0f + phase), 0});
        }
        const float thick[] = {0.07f, 0.05f, 0.025f};
        for (int side = 0; side < 2; ++side) {
            const bool top = side == 0;
            const Vec3 down{0, top ? 0.0f : -1.0f, 0};
            const Vec3 nrm = top ? Vec3::up() : Vec3::down();
            // Each face has its own vertices, since the top and the underside need opposite
            // normals and different colours.
            const uint32_t c = b.vertex(centre + down * thick[0], nrm, top ? mid : under);
            std::vector<uint32_t> r1, r2;
            for (int i = 0; i < n; ++i) {
                r1.push_back(b.vertex(ring1[static_cast<size_t>(i)] + down * thick[1], nrm, top ? Color::lerp(mid, rim, 0.4f) : under));
                r2.push_back(b.vertex(ring2[static_cast<size_t>(i)] + down * thick[2], nrm, top ? rim : under));
            }
            for (int i = 0; i < n; ++i) {
                // j wraps to 0 after the last point, which closes the ring. Both faces pass their
                // corners in the same order; nrm is what tells them apart.
                const auto j = static_cast<size_t>((i + 1) % n), k = static_cast<size_t>(i);
                b.triangle(c, r1[k], r1[j], nrm);
                b.quad(r1[k], r2[k], r2[j], r1[j], nrm);
            }
        }
        // The rim's edge joins the two faces.
        std::vector<uint32_t> upper, lower;
        for (int i = 0; i < n; ++i) {
            const Vec3 out = (ring2[static_cast<size_t>(i)] - centre).normalized();
            upper.push_back(b.vertex(ring2[static_cast<size_t>(i)], out, rim));
            lower.push_back(b.vertex(ring2[static_cast<size_t>(i)] - Vec3{0, thick[2], 0}, out, under));
        }
        for (int i = 0; i < n; ++i) {
            const auto j = static_cast<size_t>((i + 1) % n), k = static_cast<size_t>(i);
            b.quad(upper[k], upper[j], lower[j], lower[k], ring2[k] + ring2[j] - centre * 2.0f);
        }
    }
}

void brainCoral(LowPolyBuilder& b, Rng& rng, CoralDetail d) {
    const bool full = d == CoralDetail::Full;
    const float radius = rng.range(0.4f, 0.5f), height = radius * rng.range(0.55f, 0.75f);
    const int rows = full ? 7 : 4, sides = full ? 18 : 9;
    std::vector<Vec2> profile;
    std::vector<Color> colors;
    // A dome sunk a little into the sand: the profile starts just below it.
    for (int i = 0; i <= rows; ++i) {
        // a climbs from 0 to a quarter turn, taking the profile from full radius at y = -0.05 to
        // the top at y = height.
        const float a = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(rows);
        profile.push_back({radius * std::cos(a), -0.05f + (height + 0.05f) * std::sin(a)});
        colors.push_back(Color::lerp(Color{0.72f, 0.68f, 0.55f}, Color{1, 1, 0.92f}, std::sin(a)));
    }
    // The cosine of a rounded quarter turn is not exactly zero, so the last point is set on the
    // axis to close the dome.
    profile.back().x = 0.0f;
    b.lathe({}, profile, colors, sides, 0, 0.0f, rng.range(0.0f, 1.0f));
    // The grooves come from the texture, wrapped over the dome so they keep their width down its sides.
    b.domeUv({0, -0.05f, 0}, {radius, height + 0.05f, radius});
}

void tubeSponge(LowPolyBuilder& b, Rng& rng, CoralDetail d, int variant) {
    const bool full = d == CoralDetail::Full;
    const int tubes = variant == 0 ? 3 : 4;
    const int sides = full ? 7 : 4;
    const float turn = rng.range(0.0f, 360.0f);
    for (int t = 0; t < tubes; ++t) {
        const float h = rng.range(0.45f, 1.1f), r = rng.range(0.07f, 0.11f);
        // Runs up the outside, over the lip and down the inside to the axis, which closes the tube
        // 0.22 below its mouth. With the shortest h, 0.45, that floor is at 0.23, still above the
        // sand.
        std::vector<Vec2> profile = {{r * 0.8f, -0.03f}, {r, h * 0.45f}, {r * 1.15f, h}, {r * 0.85f, h}, {r * 0.8f, h - 0.2f}, {0, h - 0.22f}};
        const Color outer = Color{0.95f, 0.92f, 0.85f}, lip = Color{1, 1, 0.95f};
        const Color inner = Color{0.35f, 0.3f, 0.3f};
        std::vector<Color> colors = {Color::lerp(outer, inner, 0.35f), outer, lip, inner, inner, inner};
        if (!full) {
            // Low detail drops the ring at 0.45 of the height, point and colour together, so the
            // two lists still match.
            profile.erase(profile.begin() + 1);
            colors.erase(colors.begin() + 1);
        }
        // Marks where this tube's vertices start, so the transform below leaves the earlier tubes
        // where they stand.
        const uint32_t first = static_cast<uint32_t>(b.vertexCount());
        b.lathe({}, profile, colors, sides);
        const float heading = turn + 360.0f * static_cast<float>(t) / static_cast<float>(tubes) + rng.range(-20.0f, 20.0f);
        // With four tubes the first stands in the middle and draws no distance. That choice hangs
        // on the variant alone, so both details draw the same numbers.
        const Vec3 foot = tiltedUp(90.0f, heading) * (t == 0 && tubes == 4 ? 0.0f : rng.range(0.1f, 0.18f));
        const Vec3 lean = tiltedUp(rng.range(5.0f, 18.0f), heading);
        b.transformSince(first, {}, Quat::fromToRotation(Vec3::up(), lean), foot);
    }
}

void barrelSponge(LowPolyBuilder& b, Rng& rng, CoralDetail d) {
    const bool full = d == CoralDetail::Full;
    const float s = rng.range(0.85f, 1.15f);
    // Everything scales with s but the foot's depth of 0.04. The profile bulges to 0.52 s at
    // height 0.65 s, turns in over the lip and ends on the axis at 0.72 s, leaving a hollow 0.26 s
    // deep.
    const Vec2 profile[] = {{0.32f * s, -0.04f}, {0.46f * s, 0.3f * s}, {0.52f * s, 0.65f * s}, {0.5f * s, 0.95f * s},
                            {0.42f * s, 0.98f * s}, {0.36f * s, 0.8f * s}, {0, 0.72f * s}};
    const Color outer = Color{0.85f, 0.8f, 0.75f}, lip = Color{1, 0.95f, 0.9f};
    const Color inner = Color{0.3f, 0.25f, 0.22f};
    const Color colors[] = {Color::lerp(outer, inner, 0.4f), outer, outer, lip, lip, inner, inner};
    b.lathe({}, profile, colors, full ? 20 : 8, full ? 10 : 0, 0.12f, rng.range(-0.4f, 0.4f));
}

}  // namespace dive::corals
