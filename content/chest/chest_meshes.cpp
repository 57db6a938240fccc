/*
 * Models the chest, its treasures and the flare in code, and draws the flare's glow texture pixel
 * by pixel. The build functions each make a fresh mesh or texture; the public getters at the end
 * call them on first use and keep the result in one cache. Later calls hand out the same shared
 * pointer, so a change made through it shows on every prop using it. Body and lid are built in
 * separate frames that meet at chest::kHinge, so their sizes must be changed together.
 */
#include "content/chest/chest_meshes.hpp"

#include <cmath>
#include <vector>

#include "content/shapes/low_poly_builder.hpp"
#include "platform/math/scalar.hpp"

namespace dive {

namespace {
constexpr Color kWood = Color::hex(0x7a4a26), kWoodDark = Color::hex(0x4a2a14), kIron = Color::hex(0x3a3a3c);
constexpr Color kBrass = Color::hex(0xc8a040), kGold = Color::hex(0xf2c84a), kGoldDeep = Color::hex(0xb8862a);

struct Cache {
    MeshPtr body, lid, treasures[3], flare;
    TexturePtr glow;
};
// Never destroyed: meshes and textures must not be released after the renderer's own statics are gone.
Cache& theCache() {
    static auto* c = new Cache();
    return *c;
}

// Boxes are given as a centre and half extents, which is why the sizes below are halved
// throughout. The whole body is shifted by kCentreX, while y = 0 stays the ground.
MeshPtr buildBody() {
    using namespace chest;
    LowPolyBuilder b;
    const float hw = kWidth * 0.5f, hd = kDepth * 0.5f, t = 0.035f;
    const Vec3 c{kCentreX, 0, 0};
    // Floor and four walls, so the open chest has an inside.
    b.box(c + Vec3{0, t * 0.5f, 0}, {hw, t * 0.5f, hd}, kWoodDark);
    b.box(c + Vec3{0, kBodyHeight * 0.5f, hd - t * 0.5f}, {hw, kBodyHeight * 0.5f, t * 0.5f}, kWood);
    b.box(c + Vec3{0, kBodyHeight * 0.5f, -hd + t * 0.5f}, {hw, kBodyHeight * 0.5f, t * 0.5f}, kWood);
    // The side walls are shortened by t at each end, so they fit between the front and back walls
    // instead of overlapping them at the corners.
    b.box(c + Vec3{hw - t * 0.5f, kBodyHeight * 0.5f, 0}, {t * 0.5f, kBodyHeight * 0.5f, hd - t}, kWood);
    b.box(c + Vec3{-hw + t * 0.5f, kBodyHeight * 0.5f, 0}, {t * 0.5f, kBodyHeight * 0.5f, hd - t}, kWood);
    // Gold heaped inside, seen once the lid is up.
    b.box(c + Vec3{0, kBodyHeight * 0.62f, 0}, {hw - t, 0.02f, hd - t}, kGoldDeep);
    // Iron bands round the box and brass corners.
    for (float x : {-hw * 0.55f, hw * 0.55f}) {
        // Centred 5 mm off the wall with a half thickness of 6 mm, the band sinks 1 mm into the
        // wood and leaves no gap.
        b.box(c + Vec3{x, kBodyHeight * 0.5f, hd + 0.005f}, {0.04f, kBodyHeight * 0.5f + 0.005f, 0.006f}, kIron);
        b.box(c + Vec3{x, kBodyHeight * 0.5f, -hd - 0.005f}, {0.04f, kBodyHeight * 0.5f + 0.005f, 0.006f}, kIron);
    }
    for (float x : {-hw, hw})
        for (float z : {-hd, hd}) b.box(c + Vec3{x, kBodyHeight * 0.5f, z}, {0.03f, kBodyHeight * 0.5f + 0.01f, 0.03f}, kBrass);
    // The lock plate under the lid's edge.
    b.box(c + Vec3{0, kBodyHeight - 0.08f, hd + 0.012f}, {0.07f, 0.07f, 0.01f}, kBrass);
    return b.build("chest body");
}

MeshPtr buildLid() {
    using namespace chest;
    LowPolyBuilder b;
    // The lid is 1 cm wider than the body on each side and 2 cm deeper, so it overhangs the box
    // all round when shut.
    const float hw = kWidth * 0.5f + 0.01f, d = kDepth + 0.02f, rise = 0.16f;
    constexpr int kArc = 6;
    // An arched lid: the arc in the y-z plane, swept along x; both ends closed.
    std::vector<Vec3> arc;
    // Seven points make six planks. The angle runs from 0 at the back to pi at the front: z goes
    // from -0.01 to 0.61, and y from 0.03 up to 0.19 at the middle point and back.
    for (int i = 0; i <= kArc; ++i) {
        const float a = kPi * static_cast<float>(i) / kArc;
        arc.push_back({0, 0.03f + rise * std::sin(a), d * 0.5f * (1.0f - std::cos(a)) - 0.01f});
    }
    for (int i = 0; i < kArc; ++i) {
        const Vec3 mid = (arc[static_cast<size_t>(i)] + arc[static_cast<size_t>(i) + 1]) * 0.5f;
        const Vec3 out = (mid - Vec3{0, 0.03f, d * 0.5f}).normalized();
        const Color wood = i % 2 ? kWood : Color::lerp(kWood, kWoodDark, 0.25f);
        // Each plank gets four vertices of its own, all with the same normal. Sharing them with
        // the next plank would blend the alternating wood shades and round off the edges.
        uint32_t a0 = b.vertex(arc[static_cast<size_t>(i)] + Vec3{-hw, 0, 0}, out, wood);
        uint32_t a1 = b.vertex(arc[static_cast<size_t>(i)] + Vec3{hw, 0, 0}, out, wood);
        uint32_t b1 = b.vertex(arc[static_cast<size_t>(i) + 1] + Vec3{hw, 0, 0}, out, wood);
        uint32_t b0 = b.vertex(arc[static_cast<size_t>(i) + 1] + Vec3{-hw, 0, 0}, out, wood);
        b.quad(a0, a1, b1, b0, out);
    }
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 n{side, 0, 0};
        // The end cap is a fan round a point level with the arc's two ends, so it closes the half
        // arch down to the top of the flat underside.
        const uint32_t centre = b.vertex({side * hw, 0.03f, d * 0.5f - 0.01f}, n, kWoodDark);
        for (int i = 0; i < kArc; ++i) {
            uint32_t p0 = b.vertex(arc[static_cast<size_t>(i)] + Vec3{side * hw, 0, 0}, n, kWoodDark);
            uint32_t p1 = b.vertex(arc[static_cast<size_t>(i) + 1] + Vec3{side * hw, 0, 0}, n, kWoodDark);
            b.triangle(centre, p0, p1, n);
        }
    }
    // The flat underside and a rim, bands over the arch and the hasp at the front.
    b.box({0, 0.015f, d * 0.5f - 0.01f}, {hw, 0.015f, d * 0.5f}, kWoodDark);
    for (float x : {-hw * 0.55f, hw * 0.55f})
        for (int i = 0; i < kArc; ++i) {
            const Vec3 p = (arc[static_cast<size_t>(i)] + arc[static_cast<size_t>(i) + 1]) * 0.5f;
            const Vec3 along = arc[static_cast<size_t>(i) + 1] - arc[static_cast<size_t>(i)];
            // The slope of this arch segment, which lays the iron strip along the plank. The first
            // segment rises 0.08 over about 0.042, a tilt of about 63 degrees. It is negated below
            // because a positive turn about x dips +z downward.
            const float tilt = std::atan2(along.y, along.z) * kRad2Deg;
            // Lifting the strip by its own half thickness of 6 mm rests it on the wood, and the
            // extra 4 mm at each end closes the joints between neighbouring strips.
            b.box(p + Vec3{x, 0, 0} + (p - Vec3{0, 0.03f, d * 0.5f}).normalized() * 0.006f,
                  {0.04f, 0.006f, along.length() * 0.5f + 0.004f}, kIron, Quat::euler(-tilt, 0, 0));
        }
    // The hasp hangs 6 cm below the hinge line. With the lid shut it covers the top 5 cm of the
    // body's lock plate and stands 5 mm in front of it.
    b.box({0, 0.0f, d - 0.005f}, {0.05f, 0.06f, 0.012f}, kBrass);
    return b.build("chest lid");
}

MeshPtr buildCoins() {
    LowPolyBuilder b;
    // A heap of coins: a few lying flat, a few leaning, each a short lathed disc.
    const float r = 0.09f, t = 0.018f;
    // The profile is radius and height, starting and ending on the axis so that the disc is closed
    // above and below.
    const Vec2 disc[] = {{0, 0}, {r, 0}, {r, t}, {0, t}};
    const Color shades[] = {kGold, kGoldDeep, kGold, kGold};
    struct Placed {
        Vec3 at;
        Vec3 tilt;
    };
    // Position, then tilt in degrees. The flat coins are stacked in steps of one thickness, t, so
    // their heights must follow if t changes.
    const Placed coins[] = {{{0, 0, 0}, {0, 0, 0}},         {{0.03f, t, 0.02f}, {0, 0, 0}},
                            {{-0.02f, 2 * t, -0.01f}, {0, 0, 0}}, {{0.15f, 0.02f, 0.04f}, {25, 10, 0}},
                            {{-0.14f, 0.03f, 0.05f}, {-20, 40, 10}}, {{0.02f, 0.02f, -0.15f}, {15, 80, -30}},
                            {{0.0f, 0.1f, 0.1f}, {70, 0, 0}},       {{0.08f, 3 * t, -0.04f}, {5, 0, 8}}};
    for (const Placed& p : coins) {
        // Remember where this coin's vertices begin, so that the transform below moves it alone
        // and leaves the coins already placed where they are.
        const uint32_t first = static_cast<uint32_t>(b.vertexCount());
        b.lathe({}, disc, shades, 10);
        b.transformSince(first, {}, Quat::euler(p.tilt), p.at);
    }
    return b.build("treasure coins");
}

MeshPtr buildGoblet() {
    LowPolyBuilder b;
    // Runs up the outside from foot to stem to cup, over the lip at 0.4, then down inside to the
    // axis at 0.3, which makes the cup hollow. The colours below match it point for point.
    const Vec2 profile[] = {{0, 0},        {0.11f, 0},     {0.1f, 0.02f},  {0.025f, 0.06f}, {0.02f, 0.16f},
                            {0.05f, 0.2f}, {0.12f, 0.28f}, {0.13f, 0.4f}, {0.11f, 0.4f},  {0, 0.3f}};
    const Color colors[] = {kGoldDeep, kGoldDeep, kGold, kGold, kGoldDeep, kGold, kGold, kGold, kGoldDeep, kGoldDeep};
    b.lathe({}, profile, colors, 12);
    // Rubies round the cup.
    for (int i = 0; i < 4; ++i) {
        const float a = kPi * 0.5f * static_cast<float>(i);
        // The cup's radius at this height is about 0.124, so stones centred at 0.128 stay partly
        // sunk in its wall.
        const Vec3 at{std::cos(a) * 0.128f, 0.33f, std::sin(a) * 0.128f};
        b.box(at, {0.018f, 0.018f, 0.018f}, Color::hex(0xd01830), Quat::euler(45, -a * kRad2Deg, 45));
    }
    return b.build("treasure goblet");
}

MeshPtr buildGem() {
    LowPolyBuilder b;
    // A cut stone: a flat table, a crown down to the girdle and a pointed pavilion, flat-shaded facets.
    constexpr int kSides = 8;
    const float girdle = 0.14f, table = 0.08f, crown = 0.07f, pavilion = 0.16f;
    const Color light = Color::hex(0x40e0a0), deep = Color::hex(0x0a8050);
    // Index kSides comes back round to the angle of index 0, so the last facet closes the ring
    // without a special case.
    auto ring = [&](float r, float y, int i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / kSides;
        return Vec3{std::cos(a) * r, y, std::sin(a) * r};
    };
    const Vec3 top{0, pavilion + crown, 0}, bottom{0, 0, 0};
    for (int i = 0; i < kSides; ++i) {
        const Vec3 g0 = ring(girdle, pavilion, i), g1 = ring(girdle, pavilion, i + 1);
        const Vec3 t0 = ring(table, pavilion + crown, i), t1 = ring(table, pavilion + crown, i + 1);
        auto facet = [&](Vec3 a, Vec3 c, Vec3 d, Color col) {
            const Vec3 mid = (a + c + d) / 3.0f;
            // Outward is measured from a point on the axis at y = 0.128, inside the stone. As the
            // stone is convex, this tells which way a facet's normal must face, whatever order its
            // corners come in.
            const Vec3 out = mid - Vec3{0, pavilion * 0.8f, 0};
            const Vec3 n = Vec3::cross(c - a, d - a).normalized();
            const Vec3 fn = Vec3::dot(n, out) < 0 ? -n : n;
            b.triangle(b.vertex(a, fn, col), b.vertex(c, fn, col), b.vertex(d, fn, col), out);
        };
        facet(t0, t1, top, light);
        // The crown's four-sided face is split into two triangles of different shades.
        facet(g0, g1, t1, light);
        facet(g0, t1, t0, Color::lerp(light, deep, 0.3f));
        facet(g0, g1, bottom, deep);
    }
    return b.build("treasure gem");
}

MeshPtr buildFlare() {
    auto m = std::make_shared<Mesh>("flare");
    const Vec3 p[] = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    const Vec3 n[] = {Vec3::forward(), Vec3::forward(), Vec3::forward(), Vec3::forward()};
    const Vec2 uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const Color c[] = {Color::white(), Color::white(), Color::white(), Color::white()};
    // This corner order makes the cross product of the edges point along +z, in agreement with the
    // normals.
    const uint32_t tri[] = {0, 2, 1, 0, 3, 2};
    m->setPositions(p);
    m->setNormals(n);
    m->setUv(uv);
    m->setColors(c);
    m->setTriangles(tri);
    m->recalculateBounds();
    return m;
}

TexturePtr buildGlow() {
    constexpr int n = 128;
    auto t = std::make_shared<Texture>(n, n, "flare glow");
    // Clamping keeps filtering at the border from mixing in pixels of the opposite edge.
    t->wrap = TextureWrap::Clamp;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Sampling at pixel centres keeps the glow symmetric: pixel 0 gives about -0.992 and
            // pixel 127 about +0.992.
            const float u = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f, v = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
            const float r = std::sqrt(u * u + v * v);
            const float a = std::atan2(v, u);
            const float core = std::exp(-r * r * 18.0f);
            const float halo = std::exp(-r * 4.0f) * 0.45f;
            // Six rays, thinning toward their ends.
            const float rays = std::pow(std::fabs(std::cos(a * 3.0f)), 40.0f) * std::max(0.0f, 1.0f - r) * 0.8f;
            // Full strength up to r = 0.75, then down to 0 at r = 1. Without it the halo would
            // still be about 0.008 at the edge, and the square's outline could show.
            const float fade = scalar::clamp01((1.0f - r) * 4.0f);
            // The parts add up to 2.25 at the very centre, so the sum has to be clamped.
            const float g = scalar::clamp01((core + halo + rays) * fade);
            t->setPixel(x, y, Color{g, g * 0.92f, g * 0.7f, 1});
        }
    t->markChanged();
    return t;
}
}  // namespace

const MeshPtr& chestBodyMesh() {
    Cache& c = theCache();
    if (!c.body) c.body = buildBody();
    return c.body;
}
const MeshPtr& chestLidMesh() {
    Cache& c = theCache();
    if (!c.lid) c.lid = buildLid();
    return c.lid;
}
const MeshPtr& treasureMesh(TreasureKind kind) {
    Cache& c = theCache();
    // Keeps the index inside treasures: a value of 7 gives the gem and -1 the coins. A new kind
    // needs a larger array, a higher limit here and a case below.
    const int i = std::clamp(static_cast<int>(kind), 0, 2);
    if (!c.treasures[i]) {
        switch (static_cast<TreasureKind>(i)) {
            case TreasureKind::Coins: c.treasures[i] = buildCoins(); break;
            case TreasureKind::Goblet: c.treasures[i] = buildGoblet(); break;
            case TreasureKind::Gem: c.treasures[i] = buildGem(); break;
        }
    }
    return c.treasures[i];
}
const MeshPtr& flareMesh() {
    Cache& c = theCache();
    if (!c.flare) c.flare = buildFlare();
    return c.flare;
}
const TexturePtr& flareTexture() {
    Cache& c = theCache();
    if (!c.glow) c.glow = buildGlow();
    return c.glow;
}

}  // namespace dive
