/*
 * Models the pieces of a sunken town from boxes, lathed profiles and tubes, and keeps each
 * finished mesh for reuse. A request goes to the cache; on a miss, build picks the function for
 * that piece, which fills a fresh builder for the near or the far level. Long pieces such as the
 * cannon and the tower are modelled standing along y and laid down in a last step, so whatever
 * must turn with them has to be added first. The random generators start from fixed seeds, so a
 * piece keeps its shape from run to run.
 */
#include "content/landmarks/town_meshes.hpp"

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

using namespace town;

constexpr Color kBricks[] = {Color::hex(0x8e4a36), Color::hex(0xa35c42), Color::hex(0x74402f), Color::hex(0x966048)};
constexpr Color kStone = Color::hex(0xa89e8a), kDarkStone = Color::hex(0x7e766a), kOpening = Color::hex(0x1c1e1f);
constexpr Color kMarble = Color::hex(0xc9c2b2), kIron = Color::hex(0x2e2c2a), kIronRust = Color::hex(0x5d3a26);
constexpr Color kWood = Color::hex(0x4a3624), kGlass = Color::hex(0x23452c), kGlassLight = Color::hex(0x3d6b45);
constexpr Color kBronze = Color::hex(0x4f7a5c), kCobbles[] = {Color::hex(0x8a8378), Color::hex(0x6f6a61), Color::hex(0x9c9080)};

constexpr float kCourse = 0.42f, kBlock = 0.95f, kMortar = 0.025f;

struct Opening {
    float x0, x1, y0, y1;
    // Asked about a block's centre, so blocks are kept or left out whole and the hole's edge
    // follows the bond rather than x0 and x1 exactly.
    bool contains(float x, float y) const { return x > x0 && x < x1 && y > y0 && y < y1; }
};

// A wall of brick courses in running bond along x from 0 to `length`, its top broken down by `ruin`: each course
// ends where the jagged top line falls below it. Openings leave their blocks out and get a stone lintel.
void brickWall(LowPolyBuilder& b, float length, float height, float ruin, const Opening* opening, uint64_t seed, bool near) {
    // The knots are drawn before the near and far levels part, so both, given one seed, share the
    // same top line.
    Rng rng(seed);
    const float t = kWallThickness * 0.5f;
    // The top line: a few random knots along the wall, straight between them.
    constexpr int kKnots = 5;
    std::array<float, kKnots> top{};
    // The product of two draws leans towards small values, so knots tend to stay near full height.
    // With height 3.6 and ruin 0.7, two draws of 0.5 give 3.25, and no knot falls below 2.2.
    for (float& k : top) k = height - ruin * rng.value() * rng.value() * 2.0f;
    auto topAt = [&](float x) {
        // Five knots make four spans. Holding i at 3 lets x = length read the last span at its far
        // end instead of a knot past the array; on a wall 4 long, x = 2.5 lies halfway between
        // knots 2 and 3.
        const float u = scalar::clamp01(x / length) * (kKnots - 1);
        const int i = std::min(static_cast<int>(u), kKnots - 2);
        return scalar::lerp(top[static_cast<size_t>(i)], top[static_cast<size_t>(i + 1)], u - static_cast<float>(i));
    };
    // The stone footing.
    b.box({length * 0.5f, 0.15f, 0}, {length * 0.5f + 0.05f, 0.18f, t + 0.06f}, paint::weathered(kDarkStone, {length, 0, 0}));
    // The far level ignores the opening, so a door or window is filled in at that distance.
    if (!near) {
        // From afar: one box per metre of wall, as high as the wall there.
        const int columns = std::max(1, static_cast<int>(std::round(length)));
        const float w = length / static_cast<float>(columns);
        for (int c = 0; c < columns; ++c) {
            const float x = (static_cast<float>(c) + 0.5f) * w;
            // Under the near level's top there: its highest course ends at most half a course below the line.
            const float h = std::max(0.4f, std::min({topAt(x - w * 0.5f), topAt(x), topAt(x + w * 0.5f)}) - 0.3f - kCourse * 0.6f);
            b.box({x, 0.3f + h * 0.5f, 0}, {w * 0.5f, h * 0.5f, t}, kBricks[c % 4]);
        }
        return;
    }
    const int courses = static_cast<int>(std::ceil(height / kCourse));
    for (int row = 0; row < courses; ++row) {
        const float y0 = 0.3f + static_cast<float>(row) * kCourse, y1 = y0 + kCourse;
        // Odd courses start half a block back; their first block is clipped from -0.475..0.475 to
        // 0..0.475, which staggers the joints. A sliver under 0.15 at an end is dropped.
        float x = (row % 2) ? -kBlock * 0.5f : 0.0f;
        for (; x < length; x += kBlock) {
            const float x0 = std::max(x, 0.0f), x1 = std::min(x + kBlock, length);
            if (x1 - x0 < 0.15f) continue;
            const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
            // Skips only this block, as the line may rise again further on. Blocks skipped here or
            // by the opening draw no random numbers, so a change to either test alters the gaps,
            // colours and offsets of the blocks after it.
            if (cy > topAt(cx)) continue;
            if (opening && opening->contains(cx, cy)) continue;
            // A block here and there has fallen out of the face.
            if (row > 1 && rng.value() < 0.05f) continue;
            const Color c = paint::weathered(kBricks[rng.range(0, 4)], {cx, cy, 0});
            b.box({cx, cy, rng.range(-0.02f, 0.02f)}, {(x1 - x0) * 0.5f - kMortar, kCourse * 0.5f - kMortar, t}, c);
        }
    }
    // A lintel needs wall to rest in: the top line must stand more than a full course above the
    // opening's middle, which for the window means above 3.02. Its underside sits on y1 and it
    // reaches 0.25 past either side.
    if (opening && opening->y1 + kCourse < topAt((opening->x0 + opening->x1) * 0.5f)) {
        const Vec3 at{(opening->x0 + opening->x1) * 0.5f, opening->y1 + 0.12f, 0};
        b.box(at, {(opening->x1 - opening->x0) * 0.5f + 0.25f, 0.12f, t + 0.03f}, paint::weathered(kStone, at));
    }
}

MeshPtr wall(TownPiece piece, bool near) {
    LowPolyBuilder b;
    switch (piece) {
        case TownPiece::Wall: {
            const Opening window{1.45f, 2.55f, 1.5f, 2.6f};
            brickWall(b, kWallLength, 3.6f, 0.7f, &window, 31, near);
            break;
        }
        case TownPiece::WallDoor: {
            const Opening door{1.3f, 2.45f, 0.0f, 2.4f};
            brickWall(b, kWallLength, 3.3f, 0.9f, &door, 37, near);
            break;
        }
        case TownPiece::WallLow: brickWall(b, kWallLength, 1.9f, 0.7f, nullptr, 41, near); break;
        default: brickWall(b, kStubLength, 2.6f, 0.9f, nullptr, 43, near); break;
    }
    return b.build(std::string(kTownPieceNames[static_cast<int>(piece)]) + (near ? "" : " far"));
}

MeshPtr street(bool near) {
    LowPolyBuilder b;
    const float h = kStreetTile * 0.5f;
    if (!near) {
        const uint32_t a = b.vertex({-h, 0.05f, -h}, Vec3::up(), kCobbles[0]), c = b.vertex({-h, 0.05f, h}, Vec3::up(), kCobbles[0]);
        const uint32_t d = b.vertex({h, 0.05f, h}, Vec3::up(), kCobbles[0]), e = b.vertex({h, 0.05f, -h}, Vec3::up(), kCobbles[0]);
        b.quad(a, c, d, e, Vec3::up());
        return b.build("Street far");
    }
    // Cobbles: each a slightly domed cell of its own colour, with dark joints between them.
    Rng rng(53);
    constexpr int kCells = 8;
    const float cell = kStreetTile / kCells;
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            // Taking 0.03 off each side makes joints 0.06 wide, and tiles laid kStreetTile apart
            // get the same joint where they meet.
            const float x0 = -h + cell * static_cast<float>(i) + 0.03f, x1 = x0 + cell - 0.06f;
            const float z0 = -h + cell * static_cast<float>(j) + 0.03f, z1 = z0 + cell - 0.06f;
            const Color c = paint::weathered(kCobbles[rng.range(0, 3)], {x0 * 3.0f, 0, z0 * 3.0f});
            const float y = 0.05f + rng.range(-0.015f, 0.02f);
            const Vec3 n = Vec3{rng.range(-0.15f, 0.15f), 1.0f, rng.range(-0.15f, 0.15f)}.normalized();
            const uint32_t a = b.vertex({x0, y, z0}, n, c), d = b.vertex({x0, y, z1}, n, c);
            const uint32_t e = b.vertex({x1, y, z1}, n, c), f = b.vertex({x1, y, z0}, n, c);
            b.quad(a, d, e, f, Vec3::up());
        }
    return b.build("Street");
}

// Something turned on the lathe about y (from y = 0 up to `length`), laid down along z and resting on y = 0.
void laidDown(LowPolyBuilder& b, uint32_t first, float length, float restRadius) {
    // Turning about the middle of the length keeps the piece centred on z = 0. The shift then
    // lowers its axis to restRadius, which must be the widest radius for the piece to touch y = 0:
    // the bottle's axis goes from 0.13 down by 0.04 to 0.09.
    b.transformSince(first, {0, length * 0.5f, 0}, Quat::angleAxis(90.0f, Vec3::right()), {0, restRadius - length * 0.5f, 0});
}

MeshPtr columnDrum(bool near) {
    LowPolyBuilder b;
    // Profile points are radius and height; beginning and ending at radius 0 closes both ends.
    const std::array<Vec2, 4> profile{{{0, 0}, {kColumnRadius, 0}, {kColumnRadius * 0.97f, kDrumLength}, {0, kDrumLength}}};
    const std::array<Color, 4> colors{{kMarble, paint::weathered(kMarble, {1, 0, 0}), kMarble, paint::scaled(kMarble, 0.85f)}};
    b.lathe({0, 0, 0}, profile, colors, near ? 16 : 6, near ? 16 : 0, near ? 0.07f : 0.0f);
    laidDown(b, 0, kDrumLength, kColumnRadius);
    return b.build(near ? "ColumnDrum" : "ColumnDrum far");
}

MeshPtr capital(bool near) {
    LowPolyBuilder b;
    // Upside down where it fell: the square abacus on the sand, the echinus and a stub of shaft above it.
    b.box({0, 0.15f, 0}, {0.62f, 0.15f, 0.62f}, paint::weathered(kMarble, {0, 0, 0}));
    const std::array<Vec2, 5> profile{{{0, 0.3f}, {0.6f, 0.3f}, {0.5f, 0.55f}, {0.44f, 0.95f}, {0, 0.95f}}};
    const std::array<Color, 5> colors{{kMarble, kMarble, paint::scaled(kMarble, 0.9f), kMarble, kMarble}};
    b.lathe({0, 0, 0}, profile, colors, near ? 12 : 4);
    return b.build(near ? "Capital" : "Capital far");
}

MeshPtr cannon(bool near) {
    LowPolyBuilder b;
    if (!near) {
        const std::array<Vec2, 4> p{{{0, 0}, {0.29f, 0.05f}, {0.22f, 2.1f}, {0, 2.1f}}};
        const std::array<Color, 4> c{{kIron, kIron, kIronRust, kIronRust}};
        b.lathe({0, 0, 0}, p, c, 5);
        // The same length and radius as the near level, so the barrel does not shift when the
        // levels change.
        laidDown(b, 0, 2.1f, 0.29f);
        return b.build("Cannon far");
    }
    // Breech to muzzle: the cascabel's knob, the reinforce rings, the chase and the muzzle swell with its bore.
    const std::array<Vec2, 15> p{{{0, -0.16f}, {0.08f, -0.13f}, {0.09f, -0.06f}, {0.05f, 0.0f}, {0.27f, 0.02f}, {0.29f, 0.1f},
                                  {0.29f, 0.2f}, {0.26f, 0.24f}, {0.26f, 0.9f}, {0.28f, 0.95f}, {0.23f, 1.02f}, {0.215f, 1.8f},
                                  {0.25f, 1.95f}, {0.12f, 2.1f}, {0, 1.95f}}};
    std::array<Color, 15> c{};
    for (size_t i = 0; i < c.size(); ++i) c[i] = paint::streaked(kIron, kIronRust, {p[i].x, p[i].y * 3.0f, 0}, 0.6f);
    b.lathe({0, 0, 0}, p, c, 10);
    // The trunnions, either side at the balance point.
    const std::array<Vec3, 2> axle{{Vec3{-0.38f, 0.95f, 0}, Vec3{0.38f, 0.95f, 0}}};
    const std::array<float, 2> r{{0.07f, 0.07f}};
    b.tube(axle, r, 6, kIronRust, kIronRust, false);
    laidDown(b, 0, 2.1f, 0.29f);
    return b.build("Cannon");
}

MeshPtr carriage(bool near) {
    LowPolyBuilder b;
    for (float x : {-0.32f, 0.32f}) {
        b.box({x, 0.35f, 0}, {0.07f, 0.22f, 0.7f}, paint::weathered(kWood, {x, 0, 0}));
        if (near) b.box({x, 0.6f, -0.3f}, {0.07f, 0.1f, 0.35f}, paint::weathered(kWood, {x, 1, 0}));
    }
    b.box({0, 0.2f, 0.45f}, {0.4f, 0.06f, 0.06f}, kIronRust);
    b.box({0, 0.2f, -0.45f}, {0.4f, 0.06f, 0.06f}, kIronRust);
    // One wheel still on its axle, one fallen flat beside the carriage.
    const std::array<Vec2, 4> wheel{{{0, 0}, {0.24f, 0}, {0.24f, 0.1f}, {0, 0.1f}}};
    const std::array<Color, 4> wc{{kWood, kWood, kWood, kWood}};
    const uint32_t w = static_cast<uint32_t>(b.vertexCount());
    b.lathe({0, 0, 0}, wheel, wc, near ? 10 : 5);
    // The turn lays the wheel's axis along x and leaves the cheeks and axles, added before w,
    // alone. Raised by 0.24, its own radius, the wheel stands on the ground at the z of the first
    // axle bar.
    b.transformSince(w, {0, 0, 0}, Quat::angleAxis(90.0f, Vec3::forward()), {0.52f, 0.24f, 0.45f});
    // Added after the turn, which would otherwise stand this wheel up as well; it lies flat as
    // lathed.
    if (near) b.lathe({-0.75f, 0, -0.2f}, wheel, wc, 10);
    return b.build(near ? "Carriage" : "Carriage far");
}

MeshPtr bottle() {
    LowPolyBuilder b;
    // A squat onion bottle of dark green glass, lying on its side.
    const std::array<Vec2, 9> p{{{0, 0}, {0.07f, 0}, {0.09f, 0.03f}, {0.09f, 0.08f}, {0.06f, 0.13f}, {0.026f, 0.17f},
                                 {0.026f, 0.24f}, {0.033f, 0.255f}, {0, 0.26f}}};
    const std::array<Color, 9> c{{kGlass, kGlass, kGlassLight, kGlass, kGlassLight, kGlass, kGlass, kGlassLight, kGlass}};
    b.lathe({0, 0, 0}, p, c, 8);
    laidDown(b, 0, 0.26f, 0.09f);
    return b.build("Bottle");
}

// The tower is built standing (y up from its broken foot) and then laid on its face along z.
// `proud`: how far bands and cornices stand out of the faces, which the tower then rests on.
void layTower(LowPolyBuilder& b, float length, float proud) {
    b.transformSince(0, {0, length * 0.5f, 0}, Quat::angleAxis(90.0f, Vec3::right()),
                     {0, kTowerWidth * 0.5f + proud - length * 0.5f, 0});
}

// Lays corner stones up all four edges, long side along x on even courses and along z on odd ones.
// A stone is placed while its middle is below y1, so the last may pass y1 by a little under half a
// step: with step 1.4 and y1 = 15 it starts at 14.0 and ends near 15.4.
void quoins(LowPolyBuilder& b, float y0, float y1, float step) {
    const float h = kTowerWidth * 0.5f;
    int i = 0;
    for (float y = y0; y + step * 0.5f < y1; y += step, ++i)
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                const bool longX = (i % 2) == 0;
                const Vec3 half{longX ? 0.55f : 0.32f, step * 0.5f - 0.03f, longX ? 0.32f : 0.55f};
                const Vec3 at{sx * (h - half.x + 0.06f), y + step * 0.5f, sz * (h - half.z + 0.06f)};
                b.box(at, half, paint::weathered(kStone, at));
            }
}

MeshPtr towerShaft(bool near) {
    LowPolyBuilder b;
    const float h = kTowerWidth * 0.5f, wall = 0.6f, len = kShaftLength;
    const int bands = near ? 7 : 1;
    const float seg = len / static_cast<float>(bands);
    for (int i = 0; i < bands; ++i) {
        const float y = seg * (static_cast<float>(i) + 0.5f);
        const Color c = near ? paint::weathered(kBricks[i % 4], {0, y, 0}) : kBricks[0];
        // Four slabs make a hollow shaft. The z walls span the full width and the x walls are
        // shortened by the wall thickness at both ends, so they meet at the corners without
        // overlapping.
        b.box({0, y, h - wall * 0.5f}, {h, seg * 0.5f, wall * 0.5f}, c);
        b.box({0, y, -h + wall * 0.5f}, {h, seg * 0.5f, wall * 0.5f}, paint::scaled(c, 0.95f));
        b.box({h - wall * 0.5f, y, 0}, {wall * 0.5f, seg * 0.5f, h - wall}, paint::scaled(c, 1.05f));
        b.box({-h + wall * 0.5f, y, 0}, {wall * 0.5f, seg * 0.5f, h - wall}, c);
    }
    if (near) {
        quoins(b, 0.0f, len, 1.4f);
        for (float y : {4.6f, 9.6f, 13.7f}) {
            b.box({0, y, h + 0.08f}, {h + 0.1f, 0.15f, 0.08f}, kStone);
            b.box({0, y, -h - 0.08f}, {h + 0.1f, 0.15f, 0.08f}, kStone);
            b.box({h + 0.08f, y, 0}, {0.08f, 0.15f, h}, kStone);
            b.box({-h - 0.08f, y, 0}, {0.08f, 0.15f, h}, kStone);
        }
        // Slit windows, a clock's dial on one face.
        for (float y : {7.0f, 11.5f}) {
            b.box({0, y, h + 0.02f}, {0.22f, 0.8f, 0.03f}, kOpening);
            b.box({0, y, -h - 0.02f}, {0.22f, 0.8f, 0.03f}, kOpening);
            b.box({h + 0.02f, y, 0}, {0.03f, 0.8f, 0.22f}, kOpening);
        }
        const std::array<Vec2, 3> dial{{{0, 0}, {0.9f, 0}, {0, 0.06f}}};
        const std::array<Color, 3> dc{{kMarble, kMarble, kDarkStone}};
        const uint32_t d = static_cast<uint32_t>(b.vertexCount());
        b.lathe({0, 0, 0}, dial, dc, 12);
        b.transformSince(d, {0, 0, 0}, Quat::angleAxis(90.0f, Vec3::forward()), {-h - 0.01f, 12.3f, 0});
    }
    // The bands reach 0.16 past the walls, which is the proud given; the far level has no bands
    // and rests on its walls.
    layTower(b, len, near ? 0.16f : 0.0f);
    return b.build(near ? "TowerShaft" : "TowerShaft far");
}

MeshPtr towerTop(bool near) {
    LowPolyBuilder b;
    // The heights stack without gaps: floor to 0.4, piers 0.4 to 4.6, cornice 4.6 to 5.1, spire
    // from there. Parapets end at 1.1 and lintels start at 4.0, which leaves the openings between.
    // Moving one part means moving its neighbours.
    const float h = kTowerWidth * 0.5f, len = kTopLength;
    b.box({0, 0.2f, 0}, {h, 0.2f, h}, paint::weathered(kDarkStone, {0, 0, 0}));  // the belfry's floor, torn off below
    if (near) {
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                const Vec3 at{sx * (h - 0.6f), 2.5f, sz * (h - 0.6f)};
                b.box(at, {0.6f, 2.1f, 0.6f}, paint::weathered(kStone, at));
            }
        // Round each face: a parapet below the openings, a lintel above them.
        for (int face = 0; face < 4; ++face) {
            const Quat q = Quat::angleAxis(90.0f * static_cast<float>(face), Vec3::up());
            // Half-length h - 1.2 fits exactly between two piers, each 1.2 wide. q turns the
            // centre round the tower and the box itself along with it.
            b.box(q * Vec3{0, 0.75f, h - 0.25f}, {h - 1.2f, 0.35f, 0.25f}, kStone, q);
            b.box(q * Vec3{0, 4.3f, h - 0.3f}, {h - 1.2f, 0.3f, 0.3f}, paint::weathered(kStone, q * Vec3{0, 4, h}), q);
        }
    } else {
        b.box({0, 2.5f, 0}, {h - 0.05f, 2.1f, h - 0.05f}, kStone);
    }
    b.box({0, 4.85f, 0}, {h + 0.3f, 0.25f, h + 0.3f}, kStone);  // the cornice
    // The spire: a four-sided pyramid of slate, turned to the square.
    const std::array<Vec2, 3> spire{{{0, 5.1f}, {(h + 0.2f) * 1.414f, 5.1f}, {0, len - 0.6f}}};
    const std::array<Color, 3> sc{{Color::hex(0x4a5058), Color::hex(0x4a5058), Color::hex(0x5c646c)}};
    const uint32_t s = static_cast<uint32_t>(b.vertexCount());
    b.lathe({0, 0, 0}, spire, sc, 4);
    // A four-sided lathe has its corners at the given radius, so h + 0.2 times 1.414 makes the
    // half side h + 0.2, which is 0.1 inside the cornice's edge. The turn of 45 degrees lines
    // those sides up with the tower.
    b.transformSince(s, {0, 0, 0}, Quat::angleAxis(45.0f, Vec3::up()));
    if (near) {
        b.box({0, len - 0.3f, 0}, {0.06f, 0.35f, 0.06f}, kIronRust);  // the cross on the finial
        b.box({0, len - 0.2f, 0}, {0.25f, 0.05f, 0.05f}, kIronRust);
    }
    // 0.3 is the cornice's overhang, which both levels have, so both rest at the same height.
    layTower(b, len, 0.3f);
    return b.build(near ? "TowerTop" : "TowerTop far");
}

MeshPtr bell(bool near) {
    LowPolyBuilder b;
    // Runs down the outside to the lip at y = 0, then back up the inside to 0.8, which leaves the
    // bell hollow under a crown 0.2 thick.
    const std::array<Vec2, 9> p{{{0, 1.0f}, {0.22f, 0.98f}, {0.3f, 0.82f}, {0.33f, 0.45f}, {0.46f, 0.1f}, {0.55f, 0.0f},
                                 {0.47f, 0.03f}, {0.28f, 0.4f}, {0, 0.8f}}};
    std::array<Color, 9> c{};
    for (size_t i = 0; i < c.size(); ++i) c[i] = paint::weathered(kBronze, {p[i].x * 4.0f, p[i].y * 4.0f, 0});
    b.lathe({0, 0, 0}, p, c, near ? 12 : 5);
    // Fallen on its side, the mouth turned a little up.
    b.transformSince(0, {0, 0.5f, 0}, Quat::angleAxis(80.0f, Vec3::forward()), {0, 0.13f, 0});
    return b.build(near ? "Bell" : "Bell far");
}

MeshPtr build(TownPiece piece, bool near) {
    switch (piece) {
        case TownPiece::Wall:
        case TownPiece::WallDoor:
        case TownPiece::WallLow:
        case TownPiece::WallStub: return wall(piece, near);
        case TownPiece::Street: return street(near);
        case TownPiece::ColumnDrum: return columnDrum(near);
        case TownPiece::Capital: return capital(near);
        case TownPiece::Cannon: return cannon(near);
        case TownPiece::Carriage: return carriage(near);
        // The null goes out through townFarMesh, so its callers must expect a piece without a far
        // mesh.
        case TownPiece::Bottle: return near ? bottle() : nullptr;
        case TownPiece::TowerShaft: return towerShaft(near);
        case TownPiece::TowerTop: return towerTop(near);
        case TownPiece::Bell: return bell(near);
    }
    return nullptr;
}

// In near, null means not built yet. In far it cannot, because null is a valid answer there, so
// farBuilt records that the build has been tried.
struct Cache {
    MeshPtr near[kTownPieceCount], far[kTownPieceCount];
    bool farBuilt[kTownPieceCount] = {};
};
Cache& cache() {
    static auto* c = new Cache();  // never destroyed: outlives the renderer's statics
    return *c;
}

}  // namespace

// Builds on the first request, then hands each caller the same mesh, so a change made to it would
// show wherever the piece stands.
MeshPtr townMesh(TownPiece piece) {
    MeshPtr& m = cache().near[static_cast<int>(piece)];
    if (!m) m = build(piece, true);
    return m;
}

MeshPtr townFarMesh(TownPiece piece) {
    Cache& c = cache();
    const int i = static_cast<int>(piece);
    if (!c.farBuilt[i]) {
        c.far[i] = build(piece, false);
        c.farBuilt[i] = true;
    }
    return c.far[i];
}

}  // namespace dive
