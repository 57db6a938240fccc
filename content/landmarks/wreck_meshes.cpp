/*
 * Builds the near and far meshes of the broken ship by sweeping one half section along formulas
 * for beam, keel, deck and vee, then adding boxes, tubes and a lathed drum. Hull code works in
 * whole-ship z and subtracts the piece's middle as geometry is emitted, so both halves are cut
 * from one set of lines. buildHull picks the stations once and hands them to shell and then deck,
 * which keeps deck strips and plating lined up. Random details draw from fixed seeds, so a mesh
 * comes out alike on every run. The two public functions fill a cache slot on first request and
 * return the stored pointer afterwards.
 */
#include "content/landmarks/wreck_meshes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "content/landmarks/landmark_paint.hpp"
#include "content/shapes/low_poly_builder.hpp"
#include "platform/math/quat.hpp"
#include "platform/math/random.hpp"
#include "platform/math/scalar.hpp"

namespace dive {

namespace {

using namespace wreck;

constexpr Color kTopsides = Color::hex(0x34302d), kAntifouling = Color::hex(0x7a3426), kRust = Color::hex(0x7d4b2c);
constexpr Color kInside = Color::hex(0x4a3b31), kDeck = Color::hex(0x5f4634), kHouse = Color::hex(0xa9a396);
constexpr Color kWindow = Color::hex(0x141a1e), kFunnel = Color::hex(0x2a2826), kFunnelBand = Color::hex(0x9c3b2a);
constexpr Color kCrate = Color::hex(0x6d5236), kContainer = Color::hex(0x3d5a6a), kMastPaint = Color::hex(0x8a5a36);
constexpr Color kDrumBlue = Color::hex(0x2f4f7a), kDrumRust = Color::hex(0x8a4a26);

constexpr float kPlate = 0.28f;           // hull plating, outer to inner face
constexpr float kWaterline = 3.2f;        // above the keel: the red antifouling ends here
constexpr float kHatchHalfWidth = 3.2f;
// A hatch's span in whole-ship z. No span in the table crosses the break at z = 2; one that did
// would get coamings and cargo in both pieces.
struct Hatch {
    float z0, z1;
};
constexpr Hatch kHatches[] = {{-17.0f, -5.0f}, {5.5f, 15.0f}, {18.5f, 26.0f}};
// Both masts stand on closed deck: 17 lies between the hatches ending at 15 and starting at 18.5,
// and -18.5 between the house front at -20.5 and the hatch edge at -17.
constexpr float kForemastZ = 17.0f, kMainmastZ = -18.5f;
constexpr float kHouseZ = -25.0f;

// The half section from the deck edge down to the keel, as shares of the half beam (x) and of keel-to-deck (y).
constexpr std::array<Vec2, 7> kSection{{{1.0f, 1.0f}, {1.0f, 0.62f}, {0.985f, 0.34f}, {0.93f, 0.14f}, {0.78f, 0.04f},
                                        {0.45f, 0.0f}, {0.0f, 0.0f}}};
// Seven points a side share the keel point, so a ring has 13 points and index 6 is the keel.
constexpr int kRing = 2 * static_cast<int>(kSection.size()) - 1;  // port deck edge, round the keel, starboard deck edge

// The whole ship's lines, z from the transom (-34) to the stem (+34).
float halfBeam(float z) {
    const float bowStart = 12.0f, sternStart = -26.0f;
    if (z > bowStart) {
        // A quarter ellipse from full beam at z = 12 to the stem: at z = 23, t is 0.5 and the half
        // beam 5.5 * 0.866 = 4.76. The inner max keeps the root real when section samples half a
        // metre past the stem; the outer one leaves a 0.18 m edge there instead of a zero-width
        // ring.
        const float t = (z - bowStart) / (kLength * 0.5f - bowStart);
        return std::max(0.18f, kHalfBeam * std::sqrt(std::max(0.0f, 1.0f - t * t)));
    }
    if (z < sternStart) {
        // Dividing by 9 while the stern is only 8 m long leaves a broad transom: at z = -34 the
        // half beam is still about 3.3 m.
        const float t = (sternStart - z) / (9.0f);
        return kHalfBeam * std::sqrt(std::max(0.2f, 1.0f - t * t * 0.8f));
    }
    return kHalfBeam;
}
float keelY(float z) {
    if (z > 20.0f) return 3.2f * scalar::smoothStep(0.0f, 1.0f, (z - 20.0f) / 14.0f);  // the forefoot sweeps up
    if (z < -27.0f) return 2.4f * scalar::smoothStep(0.0f, 1.0f, (-27.0f - z) / 7.0f);  // the counter stern
    return 0.0f;
}
float deckY(float z) {
    const float t = z / (kLength * 0.5f);
    // Squaring t makes the rise equal at both ends: 6.5 m amidships, 6.875 at z = 17 or -17, and
    // 8.0 at the stem and transom.
    return kHullDepth + 1.5f * t * t;  // the sheer rises to both ends
}
// How far the bottom narrows into a vee: sharp at the bow, a little at the stern.
float vee(float z) {
    if (z > 10.0f) return 0.8f * scalar::clamp01((z - 10.0f) / 22.0f);
    if (z < -24.0f) return 0.35f * scalar::clamp01((-24.0f - z) / 10.0f);
    return 0.0f;
}

// One cross-section, its points running from the port deck edge round the keel to starboard. The
// three arrays share an index, so inner[j] is outer[j] moved in by the plate thickness.
struct Ring {
    std::array<Vec3, kRing> outer, inner, normal;
};

// Places the half section at z and mirrors it. The optional jitter moves points along z only;
// their x and y still come from the station, so a torn edge keeps the section's outline. It must
// hold kRing values or be null.
Ring section(float z, float zJitter[kRing]) {
    Ring r;
    const float hb = halfBeam(z), k = keelY(z), d = deckY(z), v = vee(z);
    std::array<Vec2, kRing> p;
    for (int j = 0; j < kRing; ++j) {
        const int s = j < static_cast<int>(kSection.size()) ? j : kRing - 1 - j;
        const float side = j < static_cast<int>(kSection.size()) - 1 ? -1.0f : (j == static_cast<int>(kSection.size()) - 1 ? 0.0f : 1.0f);
        const Vec2 q = kSection[static_cast<size_t>(s)];
        // The vee narrows a point by its depth: at v = 0.8 the deck edge (q.y = 1) keeps its full
        // width, while a point at q.y = 0.14 shrinks to 0.31 of it.
        p[static_cast<size_t>(j)] = {side * hb * q.x * (1.0f - v * (1.0f - q.y)), k + (d - k) * q.y};
    }
    // The beam's taper tilts the sides toward the ends.
    const float slope = (halfBeam(z + 0.5f) - halfBeam(z - 0.5f));
    for (int j = 0; j < kRing; ++j) {
        const size_t a = static_cast<size_t>(std::max(j - 1, 0)), b = static_cast<size_t>(std::min(j + 1, kRing - 1));
        const Vec2 t = (p[b] - p[a]).normalized();
        // Points run down the port side and up the starboard side, so this quarter turn points
        // outward: a downward tangent (0, -1) gives (-1, 0), to port, and (1, 0) at the keel gives
        // (0, -1), down. Reversing the ring order would turn the plating and the normals inside
        // out.
        const Vec2 n{t.y, -t.x};
        const float zj = z + (zJitter ? zJitter[j] : 0.0f);
        const size_t i = static_cast<size_t>(j);
        r.outer[i] = {p[i].x, p[i].y, zj};
        r.inner[i] = {p[i].x - n.x * kPlate, p[i].y - n.y * kPlate, zj};
        // Where the beam shrinks toward the bow the slope is negative, which tips side normals
        // forward. The factor |n.x| leaves a straight-down keel normal untilted.
        r.normal[i] = Vec3{n.x, n.y, -slope * std::fabs(n.x)}.normalized();
    }
    // The deck edge's inner face stays level with the outer one: the rim on top is flat.
    r.inner[0].y = r.outer[0].y;
    r.inner[kRing - 1].y = r.outer[kRing - 1].y;
    return r;
}

// The paint line is measured from the local keel, so it climbs with it: at the stem the keel is at
// 3.2 and the red reaches y = 6.4.
Color hullColor(Vec3 p, float keel) {
    const Color base = p.y - keel < kWaterline ? kAntifouling : kTopsides;
    return paint::weathered(paint::streaked(base, kRust, p, 0.45f), p);
}

// Piece frame: ship z minus the piece's middle.
struct Piece {
    // z0, z1 and middle are all in whole-ship z, with z0 the aft end. Exactly one of the two flags
    // is true in each piece below; the other end is the break.
    float z0, z1, middle;
    bool bowEnd, sternEnd;  // whether the stem or the transom closes it (else the break does)
};

// Returns count + 1 evenly spaced values with both ends included; count must be above zero. The
// near bow's 22 steps over 32 m are about 1.45 m each.
std::vector<float> stations(const Piece& piece, int count) {
    std::vector<float> zs;
    for (int i = 0; i <= count; ++i) zs.push_back(piece.z0 + (piece.z1 - piece.z0) * static_cast<float>(i) / static_cast<float>(count));
    return zs;
}

// Emits the plating, then closes its ends. Outer rows come first and inner rows only when asked
// for; the strips between stations index into both. Without an inner face the function caps the
// break and returns early, since the rest needs innerRows.
void shell(LowPolyBuilder& b, const Piece& piece, const std::vector<float>& zs, bool inner, bool jagged, uint64_t seed) {
    Rng rng(seed);
    std::vector<Ring> rings;
    for (size_t s = 0; s < zs.size(); ++s) {
        float jitter[kRing] = {};
        const bool breakEnd = (s == 0 && !piece.sternEnd) || (s + 1 == zs.size() && !piece.bowEnd);
        // One offset per ring point serves both faces, so the plating keeps its thickness along
        // the ragged edge.
        if (breakEnd && jagged)
            for (float& j : jitter) j = rng.range(-0.8f, 0.8f);
        rings.push_back(section(zs[s], breakEnd && jagged ? jitter : nullptr));
    }
    const Vec3 shift{0, 0, -piece.middle};
    auto ringVertices = [&](const Ring& r, bool innerFace) {
        const uint32_t first = static_cast<uint32_t>(b.vertexCount());
        for (int j = 0; j < kRing; ++j) {
            const size_t i = static_cast<size_t>(j);
            const Vec3 p = (innerFace ? r.inner[i] : r.outer[i]);
            const float keel = keelY(p.z);
            // Colours are taken from the unshifted position: hullColor compares heights with a
            // keel given in whole-ship z.
            b.vertex(p + shift, innerFace ? -r.normal[i] : r.normal[i], innerFace ? paint::weathered(kInside, p) : hullColor(p, keel));
        }
        return first;
    };
    std::vector<uint32_t> outerRows, innerRows;
    for (const Ring& r : rings) outerRows.push_back(ringVertices(r, false));
    if (inner)
        for (const Ring& r : rings) innerRows.push_back(ringVertices(r, true));
    for (size_t s = 0; s + 1 < rings.size(); ++s) {
        for (uint32_t j = 0; j + 1 < static_cast<uint32_t>(kRing); ++j) {
            const Vec3 n = rings[s].normal[j] + rings[s].normal[j + 1];
            // Outer and inner strips use the same vertex order; only the sign of the normal passed
            // tells their facing apart.
            b.quad(outerRows[s] + j, outerRows[s] + j + 1, outerRows[s + 1] + j + 1, outerRows[s + 1] + j, n);
            if (inner) b.quad(innerRows[s] + j, innerRows[s] + j + 1, innerRows[s + 1] + j + 1, innerRows[s + 1] + j, -n);
        }
        if (inner) {
            // The plating's top edge along both sides.
            for (uint32_t j : {0u, static_cast<uint32_t>(kRing - 1)})
                b.quad(outerRows[s] + j, innerRows[s] + j, innerRows[s + 1] + j, outerRows[s + 1] + j, Vec3::up());
        }
    }
    // Ends: the transom is a flat plate; the torn end shows the plating's edge; the stem closes on itself.
    auto capRing = [&](size_t s, float facing) {
        const Ring& r = rings[s];
        Vec3 centre;
        for (const Vec3& p : r.outer) centre += p;
        centre = centre / static_cast<float>(kRing);
        const Vec3 out{0, 0, facing};
        const uint32_t c = b.vertex(centre + shift, out, paint::weathered(kTopsides, centre));
        for (uint32_t j = 0; j + 1 < static_cast<uint32_t>(kRing); ++j) {
            const uint32_t a = b.vertex(r.outer[j] + shift, out, hullColor(r.outer[j], keelY(r.outer[j].z)));
            const uint32_t d = b.vertex(r.outer[j + 1] + shift, out, hullColor(r.outer[j + 1], keelY(r.outer[j + 1].z)));
            b.triangle(c, a, d, out);
        }
        // The deck edge closes the fan across the top.
        const uint32_t a = b.vertex(r.outer[kRing - 1] + shift, out, kTopsides), d = b.vertex(r.outer[0] + shift, out, kTopsides);
        b.triangle(c, a, d, out);
    };
    if (piece.sternEnd) capRing(0, -1.0f);
    if (!inner) {
        // The far level is a closed hull: its break end is capped too.
        if (!piece.sternEnd) capRing(0, -1.0f);
        if (!piece.bowEnd) capRing(rings.size() - 1, 1.0f);
        return;
    }
    // Joins the outer row to the inner one at the torn end, so the break shows plate thickness and
    // stays open to the hold.
    for (size_t s : {size_t{0}, rings.size() - 1}) {
        const bool breakEnd = (s == 0 && !piece.sternEnd) || (s != 0 && !piece.bowEnd);
        if (!breakEnd) continue;
        const Vec3 out{0, 0, s == 0 ? -1.0f : 1.0f};
        const uint32_t o = outerRows[s], i = innerRows[s];
        for (uint32_t j = 0; j + 1 < static_cast<uint32_t>(kRing); ++j) b.quad(o + j, o + j + 1, i + j + 1, i + j, out);
    }
    if (piece.sternEnd) {
        // The inside of the transom.
        const Ring& r = rings[0];
        Vec3 centre;
        for (const Vec3& p : r.inner) centre += p;
        centre = centre / static_cast<float>(kRing);
        // This faces +z, into the hold; the outer cap is seen only from astern.
        const uint32_t c = b.vertex(centre + shift, Vec3::forward(), kInside);
        for (uint32_t j = 0; j + 1 < static_cast<uint32_t>(kRing); ++j) b.triangle(c, innerRows[0] + j, innerRows[0] + j + 1, Vec3::forward());
    }
}

// A box between two heights that follows the sheer from z0 to z1 (a deck plate, a strip beside a hatch).
void deckPlate(LowPolyBuilder& b, float x0, float x1, float z0, float z1, float middle, Color c) {
    // With a half thickness of 0.13, lowering the centre by 0.16 puts the plate's top 3 cm under
    // the hull's rim.
    const float y0 = deckY(z0) - 0.16f, y1 = deckY(z1) - 0.16f;
    const Vec3 along{0, y1 - y0, z1 - z0};
    const Quat q = Quat::fromToRotation(Vec3::forward(), along.normalized());
    const Vec3 centre{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, (z0 + z1) * 0.5f - middle};
    // The extra 2 cm at each end makes neighbouring plates overlap, which hides cracks where their
    // tilt changes.
    b.box(centre, {(x1 - x0) * 0.5f, 0.13f, along.length() * 0.5f + 0.02f}, paint::weathered(c, centre), q);
}

bool inHatch(float z) {
    return std::any_of(std::begin(kHatches), std::end(kHatches), [&](const Hatch& h) { return z > h.z0 && z < h.z1; });
}

// Lays one plate, or two beside a hatch, between each pair of stations. A strip opens or stays
// closed as a whole, judged by its midpoint: on the near bow the strip from 4.91 to 6.36 has its
// middle at 5.64, inside the hatch from 5.5, and so opens.
void deck(LowPolyBuilder& b, const Piece& piece, const std::vector<float>& zs, bool openHatches) {
    for (size_t s = 0; s + 1 < zs.size(); ++s) {
        float z0 = zs[s], z1 = zs[s + 1];
        // The torn deck stops short of the plating's ragged edge.
        if (s == 0 && !piece.sternEnd) z0 += 0.9f;
        // 0.9 m is more than the 0.8 m a plating point can be pulled back by jitter, so the deck
        // cannot stick out past the tear. Raise both together.
        if (s + 2 == zs.size() && !piece.bowEnd) z1 -= 0.9f;
        // The narrower end sets the width, so a rectangular plate stays inside tapering sides. At
        // the stem 0.18 - 0.28 is negative, and the next test drops that strip.
        const float hb = std::min(halfBeam(z0), halfBeam(z1)) * (1.0f - 0.0f) - kPlate;
        if (hb < 0.6f) continue;
        const float mid = (z0 + z1) * 0.5f;
        if (openHatches && inHatch(mid) && hb > kHatchHalfWidth + 0.2f) {
            deckPlate(b, -hb, -kHatchHalfWidth, z0, z1, piece.middle, kDeck);
            deckPlate(b, kHatchHalfWidth, hb, z0, z1, piece.middle, kDeck);
        } else {
            deckPlate(b, -hb, hb, z0, z1, piece.middle, kDeck);
        }
    }
}

// Frames the hatches that touch this piece and scatters cargo below them. All draws come from the
// caller's single generator, so adding or removing one reshuffles everything after it.
void coamings(LowPolyBuilder& b, const Piece& piece, Rng& rng) {
    for (const Hatch& h : kHatches) {
        if (h.z1 < piece.z0 || h.z0 > piece.z1) continue;
        const float y = deckY((h.z0 + h.z1) * 0.5f) + 0.3f;
        const float zm = (h.z0 + h.z1) * 0.5f - piece.middle, hl = (h.z1 - h.z0) * 0.5f;
        for (float x : {-kHatchHalfWidth, kHatchHalfWidth}) b.box({x, y, zm}, {0.14f, 0.55f, hl + 0.14f}, paint::weathered(kRust, {x, y, zm}));
        for (float z : {h.z0, h.z1}) b.box({0, y, z - piece.middle}, {kHatchHalfWidth, 0.55f, 0.14f}, paint::weathered(kRust, {0, y, z}));
        // Cargo fallen about the hold's floor: crates and a container or two.
        const int items = 5;
        for (int i = 0; i < items; ++i) {
            const bool container = rng.value() < 0.3f;
            const Vec3 half = container ? Vec3{1.2f, 1.2f, 2.8f} : Vec3{rng.range(0.6f, 1.0f), rng.range(0.5f, 0.9f), rng.range(0.6f, 1.1f)};
            // Keeps an unturned item 0.4 m clear of the hatch ends. A container needs 6.4 m of
            // length; the shortest hatch has 7.5, leaving it 1.1 m of play. A hatch shorter than
            // 6.4 m would turn the range round.
            const float z = rng.range(h.z0 + half.z + 0.4f, h.z1 - half.z - 0.4f);
            const float x = rng.range(-kHalfBeam + 1.6f + half.x, kHalfBeam - 1.6f - half.x);
            const Quat q = Quat::euler(rng.range(-6.0f, 6.0f), rng.range(-25.0f, 25.0f), rng.range(-10.0f, 10.0f));
            const Vec3 at{x, kPlate + half.y, z - piece.middle};
            b.box(at, half, paint::weathered(container ? kContainer : kCrate, at), q);
        }
    }
    // One hatch cover panel torn loose, leaning on the coaming of the first hold it finds.
    for (const Hatch& h : kHatches) {
        // Here the hatch must lie wholly within the piece, and the break ends the search, so the
        // bow uses the hatch from 5.5 to 15 and the stern its only one.
        if (h.z0 < piece.z0 || h.z1 > piece.z1) continue;
        const float zm = (h.z0 + h.z1) * 0.5f;
        const Vec3 at{kHatchHalfWidth + 0.5f, deckY(zm) + 0.55f, zm - piece.middle + 1.0f};
        b.box(at, {1.2f, 0.1f, 1.3f}, paint::weathered(kRust, at), Quat::euler(0.0f, 6.0f, -24.0f));
        break;
    }
}

// Foot and boomTo are already in the piece's frame. The boom starts 1.8 m up, level with the top
// of the mast house, and runs to boomTo.
void mast(LowPolyBuilder& b, Vec3 foot, float height, bool withBoom, Vec3 boomTo) {
    const std::array<Vec3, 3> path{{foot, foot + Vec3{0, height * 0.6f, 0}, foot + Vec3{0, height, 0}}};
    const std::array<float, 3> radii{{0.34f, 0.28f, 0.2f}};
    b.tube(path, radii, 7, kMastPaint, paint::weathered(kMastPaint, foot), true);
    b.box(foot + Vec3{0, height * 0.75f, 0}, {2.2f, 0.13f, 0.13f}, kMastPaint);
    b.box(foot + Vec3{0, 0.9f, 0}, {1.0f, 0.9f, 0.7f}, paint::weathered(kHouse, foot));  // the mast house
    if (withBoom) {
        const std::array<Vec3, 2> boom{{foot + Vec3{0, 1.8f, 0}, boomTo}};
        const std::array<float, 2> r{{0.22f, 0.14f}};
        b.tube(boom, r, 6, kMastPaint, kRust, true);
    }
}

void superstructure(LowPolyBuilder& b, float middle, bool detailed) {
    // Heights passed to at() count from 0.1 m under the deck line, so the house sinks slightly
    // into the sloping deck. The three tiers stack without gaps: 0 to 3, 3 to 5.6 and 5.6 to 7.8.
    const float d = deckY(kHouseZ) - 0.1f;
    auto at = [&](float x, float y, float z) { return Vec3{x, d + y, z - middle}; };
    b.box(at(0, 1.5f, kHouseZ), {4.3f, 1.5f, 4.5f}, paint::weathered(kHouse, at(0, 1.5f, kHouseZ)));
    b.box(at(0, 4.3f, kHouseZ - 1.0f), {3.6f, 1.3f, 3.2f}, paint::weathered(kHouse, at(0, 4.3f, kHouseZ - 1.0f)));
    b.box(at(0, 6.7f, kHouseZ + 1.2f), {2.6f, 1.1f, 1.5f}, paint::weathered(kHouse, at(0, 6.7f, kHouseZ + 1.2f)));
    if (!detailed) {
        b.box(at(0, 7.4f, kHouseZ - 4.4f), {1.1f, 1.8f, 1.1f}, kFunnel);
        return;
    }
    b.box(at(0, 5.65f, kHouseZ + 1.6f), {5.0f, 0.08f, 0.8f}, paint::weathered(kHouse, at(0, 5.6f, kHouseZ)));  // bridge wings
    for (int i = 0; i < 4; ++i) {
        const float x = -1.8f + 1.2f * static_cast<float>(i);
        // The wheelhouse front is at kHouseZ + 2.7, so the panes stand 7 cm proud of it; set
        // flush, the two faces would flicker against each other.
        b.box(at(x, 7.0f, kHouseZ + 2.72f), {0.42f, 0.36f, 0.05f}, kWindow);
    }
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 4; ++i) b.box(at(side * 4.33f, 1.9f, kHouseZ - 3.0f + 2.0f * static_cast<float>(i)), {0.05f, 0.3f, 0.3f}, kWindow);
    // The funnel leans aft; a red band under its black top.
    const std::array<Vec3, 3> path{{at(0, 5.5f, kHouseZ - 3.6f), at(0, 8.0f, kHouseZ - 4.2f), at(0, 9.4f, kHouseZ - 4.5f)}};
    const std::array<float, 3> r{{1.15f, 1.1f, 1.05f}};
    b.tube(path, r, 10, kFunnelBand, kFunnel, false);
    // The rudder under the counter.
    b.box({0, 1.9f, -kLength * 0.5f + 0.7f - middle}, {0.16f, 1.5f, 1.1f}, paint::weathered(kAntifouling, {0, 1.0f, -33.0f}));
}

void bowFittings(LowPolyBuilder& b, float middle) {
    const float z = 30.0f;
    const float d = deckY(z);
    b.box({0, d + 0.3f, z - middle}, {0.9f, 0.35f, 0.6f}, paint::weathered(kRust, {0, d, z}));  // the windlass
    for (float side : {-1.0f, 1.0f}) {
        const std::array<Vec3, 2> post{{Vec3{side * 1.8f, d - 0.1f, 27.0f - middle}, Vec3{side * 1.8f, d + 0.7f, 27.0f - middle}}};
        const std::array<float, 2> r{{0.18f, 0.18f}};
        b.tube(post, r, 6, kTopsides, kTopsides, false);
    }
}

const Piece kBowPiece{kBreakZ, kLength * 0.5f, kBowMiddle, true, false};
const Piece kSternPiece{-kLength * 0.5f, kBreakZ, kSternMiddle, false, true};

// Builds either half at either level. Near turns on the inner plating, the ragged break, the open
// hatches and the fittings; far gets a closed hull with plain boxes for the larger shapes.
MeshPtr buildHull(WreckPart part, bool near) {
    LowPolyBuilder b;
    const bool bow = part == WreckPart::Bow;
    const Piece& piece = bow ? kBowPiece : kSternPiece;
    const std::vector<float> zs = stations(piece, near ? (bow ? 22 : 24) : (bow ? 7 : 8));
    shell(b, piece, zs, near, near, bow ? 101u : 202u);
    deck(b, piece, zs, near);
    if (bow) {
        if (near) {
            Rng rng(11);
            coamings(b, piece, rng);
            bowFittings(b, piece.middle);
            // The boom slopes aft from the foremast to 1 m above the deck at z = 9, over the open
            // hatch.
            mast(b, {0, deckY(kForemastZ), kForemastZ - piece.middle}, 12.5f, true, {0, deckY(9.0f) + 1.0f, 9.0f - piece.middle});
        } else {
            b.box({0, deckY(kForemastZ) + 6.0f, kForemastZ - piece.middle}, {0.25f, 6.0f, 0.25f}, kMastPaint);
        }
    } else {
        superstructure(b, piece.middle, near);
        if (near) {
            Rng rng(23);
            coamings(b, piece, rng);
            // The main mast's stump, torn off when the hull broke.
            const float d = deckY(kMainmastZ);
            const std::array<Vec3, 2> stump{{Vec3{0, d, kMainmastZ - piece.middle}, Vec3{0.1f, d + 2.4f, kMainmastZ - piece.middle}}};
            const std::array<float, 2> r{{0.36f, 0.32f}};
            b.tube(stump, r, 7, kMastPaint, kRust, false);
        }
    }
    return b.build(bow ? (near ? "wreck bow" : "wreck bow far") : (near ? "wreck stern" : "wreck stern far"));
}

// The main mast, lying on its side along z: the origin at its middle, on the ground it rests on.
MeshPtr buildMast(bool near) {
    LowPolyBuilder b;
    const float half = 6.0f, r = 0.34f;
    if (!near) {
        b.box({0, r, 0}, {r, r, half}, kMastPaint);
        b.box({0, r, half * 0.5f}, {2.0f, 0.15f, 0.15f}, kMastPaint);
        return b.build("wreck mast far");
    }
    // The axis lies one radius up, so the thick end just touches y = 0; the thin end drops to 0.8
    // r to stay near the ground as the radius shrinks.
    const std::array<Vec3, 3> path{{Vec3{0, r, -half}, Vec3{0, r, 0}, Vec3{0.15f, r * 0.8f, half}}};
    const std::array<float, 3> radii{{r, 0.29f, 0.22f}};
    b.tube(path, radii, 7, paint::weathered(kMastPaint, {0, 0, -half}), kMastPaint, true);
    // The crosstree, one arm dug into the sand.
    b.box({0, r + 0.1f, half * 0.5f}, {2.1f, 0.13f, 0.13f}, kMastPaint, Quat::euler(0.0f, 0.0f, 12.0f));
    // Its torn foot: jagged plates.
    for (int i = 0; i < 4; ++i) {
        const float a = 90.0f * static_cast<float>(i);
        b.box({0, r, -half - 0.1f}, {0.05f, 0.3f, 0.25f}, kRust, Quat::euler(20.0f, a, 0.0f));
    }
    return b.build("wreck mast");
}

MeshPtr buildDrum(bool near) {
    LowPolyBuilder b;
    // Pairs of radius and height. Starting and ending on the axis closes the bottom and lid, and
    // the points at 0.31 swell the side slightly. Each point needs a matching entry in colors.
    const std::array<Vec2, 6> profile{{{0, 0}, {0.3f, 0}, {0.31f, 0.3f}, {0.31f, 0.6f}, {0.3f, 0.9f}, {0, 0.9f}}};
    const std::array<Color, 6> colors{{kDrumRust, kDrumRust, kDrumBlue, kDrumRust, kDrumBlue, kDrumBlue}};
    b.lathe({0, 0, 0}, profile, colors, near ? 10 : 5);
    return b.build(near ? "wreck drum" : "wreck drum far");
}

// Slots are indexed by the WreckPart value and stay null until first asked for. A fifth part needs
// larger arrays as well as a case in build.
struct Cache {
    MeshPtr near[4], far[4];
};
Cache& cache() {
    static auto* c = new Cache();  // never destroyed: outlives the renderer's statics
    return *c;
}

MeshPtr build(WreckPart part, bool near) {
    switch (part) {
        case WreckPart::Bow:
        case WreckPart::Stern: return buildHull(part, near);
        case WreckPart::Mast: return buildMast(near);
        case WreckPart::Drum: return buildDrum(near);
    }
    return buildDrum(near);
}

}  // namespace

MeshPtr wreckMesh(WreckPart part) {
    // Taken by reference so that the assignment fills the cache slot itself; later calls return
    // that same mesh.
    MeshPtr& m = cache().near[static_cast<int>(part)];
    if (!m) m = build(part, true);
    return m;
}

MeshPtr wreckFarMesh(WreckPart part) {
    MeshPtr& m = cache().far[static_cast<int>(part)];
    if (!m) m = build(part, false);
    return m;
}

}  // namespace dive
