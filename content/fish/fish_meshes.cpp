#include "content/fish/fish_meshes.hpp"

#include <array>
#include <cmath>
#include <mutex>
#include <vector>

namespace dive {

namespace {

constexpr int kSides = 6;
constexpr int kRings = 4;
constexpr float kSnoutZ = 0.5f;
constexpr float kTailBaseZ = -0.46f;
constexpr float kRingZ[kRings] = {0.34f, 0.1f, -0.18f, -0.38f};

struct Outline {
    float halfWidth[kRings];
    float halfHeight[kRings];
    float centreY[kRings];      // the back is higher than the belly in deep fish
    Color ring[kRings];         // body colour per ring (bands)
    Color back, belly;          // blended in by height: countershading
    float backShare;            // how much of the back/belly colour goes over the rings
    Color tail, fin;
    float tailSpan;             // half height of the tail fin's tips
    float dorsalHeight, analHeight;
};

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

Outline outlineOf(ReefFishKind kind) {
    switch (kind) {
        case ReefFishKind::Striped:
            return {{0.07f, 0.11f, 0.09f, 0.04f},
                    {0.17f, 0.3f, 0.28f, 0.11f},
                    {0.0f, 0.03f, 0.02f, 0.0f},
                    {{0.82f, 0.78f, 0.55f, 1}, {0.12f, 0.12f, 0.14f, 1}, {0.92f, 0.9f, 0.82f, 1}, {0.12f, 0.12f, 0.14f, 1}},
                    {0.3f, 0.3f, 0.25f, 1},
                    {0.95f, 0.93f, 0.85f, 1},
                    0.15f,
                    {0.95f, 0.8f, 0.2f, 1},
                    {0.2f, 0.2f, 0.2f, 1},
                    0.2f,
                    0.16f,
                    0.09f};
        case ReefFishKind::Silver:
            return {{0.05f, 0.075f, 0.06f, 0.028f},
                    {0.07f, 0.1f, 0.085f, 0.04f},
                    {0.0f, 0.0f, 0.0f, 0.0f},
                    {{0.7f, 0.75f, 0.8f, 1}, {0.72f, 0.77f, 0.82f, 1}, {0.7f, 0.75f, 0.8f, 1}, {0.65f, 0.7f, 0.75f, 1}},
                    {0.25f, 0.38f, 0.52f, 1},
                    {0.95f, 0.96f, 0.98f, 1},
                    0.85f,
                    {0.55f, 0.62f, 0.7f, 1},
                    {0.5f, 0.58f, 0.66f, 1},
                    0.13f,
                    0.05f,
                    0.03f};
        case ReefFishKind::YellowDisc:
            return {{0.045f, 0.065f, 0.055f, 0.025f},
                    {0.2f, 0.42f, 0.38f, 0.1f},
                    {0.0f, 0.04f, 0.03f, 0.0f},
                    {{0.98f, 0.95f, 0.8f, 1}, {1.0f, 0.86f, 0.05f, 1}, {1.0f, 0.84f, 0.05f, 1}, {1.0f, 0.8f, 0.05f, 1}},
                    {1.0f, 0.82f, 0.0f, 1},
                    {1.0f, 0.9f, 0.3f, 1},
                    0.25f,
                    {1.0f, 0.85f, 0.1f, 1},
                    {1.0f, 0.8f, 0.05f, 1},
                    0.17f,
                    0.3f,
                    0.26f};
        case ReefFishKind::BlueDamsel:
            return {{0.08f, 0.11f, 0.09f, 0.04f},
                    {0.14f, 0.22f, 0.2f, 0.09f},
                    {0.0f, 0.01f, 0.01f, 0.0f},
                    {{0.1f, 0.35f, 0.95f, 1}, {0.08f, 0.32f, 0.95f, 1}, {0.1f, 0.36f, 0.98f, 1}, {0.15f, 0.45f, 0.95f, 1}},
                    {0.05f, 0.2f, 0.75f, 1},
                    {0.4f, 0.65f, 1.0f, 1},
                    0.3f,
                    {1.0f, 0.85f, 0.1f, 1},
                    {0.1f, 0.3f, 0.85f, 1},
                    0.15f,
                    0.1f,
                    0.07f};
        case ReefFishKind::Barracuda:
            return {{0.04f, 0.065f, 0.06f, 0.028f},
                    {0.045f, 0.075f, 0.07f, 0.035f},
                    {0.0f, 0.0f, 0.0f, 0.0f},
                    {{0.6f, 0.64f, 0.66f, 1}, {0.28f, 0.3f, 0.33f, 1}, {0.6f, 0.64f, 0.66f, 1}, {0.28f, 0.3f, 0.33f, 1}},
                    {0.22f, 0.26f, 0.3f, 1},
                    {0.9f, 0.92f, 0.93f, 1},
                    0.55f,
                    {0.15f, 0.16f, 0.18f, 1},
                    {0.3f, 0.32f, 0.34f, 1},
                    0.12f,
                    0.05f,
                    0.035f};
    }
    return outlineOf(ReefFishKind::Silver);
}

struct Builder {
    std::vector<Vec3> positions, normals;
    std::vector<Color> colors;
    std::vector<uint32_t> tris;

    uint32_t vertex(Vec3 p, Vec3 n, Color c) {
        positions.push_back(p);
        normals.push_back(n);
        colors.push_back(c);
        return static_cast<uint32_t>(positions.size() - 1);
    }
    // A triangle whose front faces `outward`: clockwise seen from there (left-handed, y up).
    void tri(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
        const Vec3 n = Vec3::cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (Vec3::dot(n, outward) < 0.0f) std::swap(b, c);
        tris.insert(tris.end(), {a, b, c});
    }
    // A fin: one sheet seen from both sides, its back a copy of its vertices with the normal turned round, so the
    // fish draws with back faces culled (half the triangles a school sends to the rasterizer) and looks the same.
    void sheet(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
        tri(a, b, c, outward);
        auto back = [this](uint32_t v) { return vertex(positions[v], -normals[v], colors[v]); };
        const uint32_t a2 = back(a), b2 = back(b), c2 = back(c);
        tri(a2, b2, c2, -outward);
    }
};

}  // namespace

MeshPtr buildReefFishMesh(ReefFishKind kind) {
    const Outline o = outlineOf(kind);
    Builder b;
    auto bodyColor = [&](int ring, float up) {
        const Color shade = up > 0 ? mix(o.ring[ring], o.back, o.backShare * up) : mix(o.ring[ring], o.belly, -o.backShare * up);
        return shade;
    };
    // The rings, with normals of their ellipses (tilted forward near the snout, back near the tail).
    uint32_t ring[kRings][kSides];
    for (int r = 0; r < kRings; ++r) {
        for (int s = 0; s < kSides; ++s) {
            const float a = 6.2831853f * (static_cast<float>(s) + 0.5f) / kSides;
            const float cx = std::cos(a), sy = std::sin(a);
            const Vec3 p{o.halfWidth[r] * cx, o.centreY[r] + o.halfHeight[r] * sy, kRingZ[r]};
            const float tilt = r == 0 ? 0.6f : (r == kRings - 1 ? -0.4f : 0.0f);
            const Vec3 n = unit(Vec3(cx / o.halfWidth[r], sy / o.halfHeight[r], tilt / o.halfHeight[r]));
            ring[r][s] = b.vertex(p, n, bodyColor(r, sy));
        }
    }
    const Vec3 centre[kRings] = {{0, o.centreY[0], kRingZ[0]}, {0, o.centreY[1], kRingZ[1]}, {0, o.centreY[2], kRingZ[2]}, {0, o.centreY[3], kRingZ[3]}};
    const uint32_t snout = b.vertex({0, o.centreY[0] * 0.5f, kSnoutZ}, {0, 0, 1}, mix(o.ring[0], o.back, 0.3f));
    const uint32_t tailBase = b.vertex({0, 0, kTailBaseZ}, {0, 0, -1}, o.tail);
    for (int s = 0; s < kSides; ++s) {
        const int t = (s + 1) % kSides;
        b.tri(snout, ring[0][s], ring[0][t], b.positions[ring[0][s]] + b.positions[ring[0][t]] - centre[0] * 2.0f + Vec3(0, 0, 0.5f));
        for (int r = 0; r + 1 < kRings; ++r) {
            const Vec3 out = b.positions[ring[r][s]] + b.positions[ring[r + 1][t]] - centre[r] - centre[r + 1];
            b.tri(ring[r][s], ring[r + 1][s], ring[r + 1][t], out);
            b.tri(ring[r][s], ring[r + 1][t], ring[r][t], out);
        }
        b.tri(tailBase, ring[kRings - 1][s], ring[kRings - 1][t],
              b.positions[ring[kRings - 1][s]] + b.positions[ring[kRings - 1][t]] - centre[kRings - 1] * 2.0f - Vec3(0, 0, 0.3f));
    }
    // The forked tail: two blades from the tail base to tips above and below, meeting at a notch.
    const Vec3 side{1, 0, 0};
    const uint32_t root = b.vertex({0, 0, -0.42f}, side, o.tail);
    const uint32_t upper = b.vertex({0, o.tailSpan, -0.7f}, side, o.tail);
    const uint32_t notch = b.vertex({0, 0, -0.6f}, side, mix(o.tail, o.fin, 0.5f));
    const uint32_t lower = b.vertex({0, -o.tailSpan, -0.7f}, side, o.tail);
    b.sheet(root, upper, notch, side);
    b.sheet(root, notch, lower, side);
    // Dorsal fin along the back, anal fin under the belly.
    const float top = o.centreY[1] + o.halfHeight[1] * 0.9f;
    const uint32_t d0 = b.vertex({0, top, 0.16f}, side, o.fin);
    const uint32_t d1 = b.vertex({0, top + o.dorsalHeight, -0.02f}, side, o.fin);
    const uint32_t d2 = b.vertex({0, o.centreY[2] + o.halfHeight[2] * 0.9f, -0.26f}, side, o.fin);
    b.sheet(d0, d1, d2, side);
    const float bottom = o.centreY[2] - o.halfHeight[2] * 0.9f;
    const uint32_t a0 = b.vertex({0, bottom, -0.04f}, side, o.fin);
    const uint32_t a1 = b.vertex({0, bottom - o.analHeight, -0.22f}, side, o.fin);
    const uint32_t a2 = b.vertex({0, o.centreY[3] - o.halfHeight[3] * 0.8f, -0.36f}, side, o.fin);
    b.sheet(a0, a1, a2, side);

    auto mesh = std::make_shared<Mesh>(std::string("reef fish ") + kReefFishKindNames[static_cast<int>(kind)]);
    mesh->setPositions(b.positions);
    mesh->setNormals(b.normals);
    mesh->setColors(b.colors);
    mesh->setTriangles(std::span<const uint32_t>(b.tris));
    mesh->recalculateBounds();
    // The swimming wave moves the tail sideways beyond the resting outline.
    Bounds bounds = mesh->bounds();
    bounds.encapsulate(bounds.min() - Vec3(0.16f, 0, 0));
    bounds.encapsulate(bounds.max() + Vec3(0.16f, 0, 0));
    mesh->setBounds(bounds);
    return mesh;
}

MeshPtr buildReefFishFarMesh(ReefFishKind kind) {
    const Outline o = outlineOf(kind);
    Builder b;
    // One ring at the widest station (the near mesh's second ring), the snout and the tail base.
    const int r = 1;
    const Vec3 c{0, o.centreY[r], kRingZ[r]};
    uint32_t ring[4];
    const Vec3 around[4] = {{o.halfWidth[r], 0, 0}, {0, o.halfHeight[r], 0}, {-o.halfWidth[r], 0, 0}, {0, -o.halfHeight[r], 0}};
    for (int s = 0; s < 4; ++s) {
        const Vec3 n = unit(Vec3(around[s].x / (o.halfWidth[r] * o.halfWidth[r]), around[s].y / (o.halfHeight[r] * o.halfHeight[r]), 0));
        const float up = s == 1 ? 1.0f : (s == 3 ? -1.0f : 0.0f);
        const Color col = up > 0 ? mix(o.ring[r], o.back, o.backShare) : (up < 0 ? mix(o.ring[r], o.belly, o.backShare) : o.ring[r]);
        ring[s] = b.vertex(c + around[s], n, col);
    }
    const uint32_t snout = b.vertex({0, o.centreY[0] * 0.5f, kSnoutZ}, {0, 0, 1}, mix(o.ring[0], o.back, 0.3f));
    const uint32_t tailBase = b.vertex({0, 0, kTailBaseZ}, {0, 0, -1}, mix(o.ring[kRings - 1], o.tail, 0.5f));
    for (int s = 0; s < 4; ++s) {
        const int t = (s + 1) % 4;
        const Vec3 out = around[s] + around[t];
        b.tri(snout, ring[s], ring[t], out + Vec3(0, 0, 0.3f));
        b.tri(tailBase, ring[s], ring[t], out - Vec3(0, 0, 0.3f));
    }
    const Vec3 side{1, 0, 0};
    const uint32_t root = b.vertex({0, 0, -0.42f}, side, o.tail);
    const uint32_t upper = b.vertex({0, o.tailSpan, -0.7f}, side, o.tail);
    const uint32_t lower = b.vertex({0, -o.tailSpan, -0.7f}, side, o.tail);
    b.sheet(root, upper, lower, side);
    auto mesh = std::make_shared<Mesh>(std::string("reef fish far ") + kReefFishKindNames[static_cast<int>(kind)]);
    mesh->setPositions(b.positions);
    mesh->setNormals(b.normals);
    mesh->setColors(b.colors);
    mesh->setTriangles(std::span<const uint32_t>(b.tris));
    mesh->recalculateBounds();
    return mesh;
}

MeshPtr reefFishFarMesh(ReefFishKind kind) {
    static std::mutex lock;
    static std::array<std::weak_ptr<Mesh>, 5> cache;
    std::lock_guard guard(lock);
    auto& slot = cache[static_cast<size_t>(kind)];
    if (MeshPtr m = slot.lock()) return m;
    MeshPtr m = buildReefFishFarMesh(kind);
    slot = m;
    return m;
}

MeshPtr reefFishMesh(ReefFishKind kind) {
    static std::mutex lock;
    static std::array<std::weak_ptr<Mesh>, 5> cache;
    std::lock_guard guard(lock);
    auto& slot = cache[static_cast<size_t>(kind)];
    if (MeshPtr m = slot.lock()) return m;
    MeshPtr m = buildReefFishMesh(kind);
    slot = m;
    return m;
}

MaterialPtr reefFishMaterial() {
    static std::mutex lock;
    static std::weak_ptr<Material> cache;
    std::lock_guard guard(lock);
    if (MaterialPtr m = cache.lock()) return m;
    auto m = std::make_shared<Material>("Fish");
    m->name = "reef fish";
    m->cull = CullMode::Back;  // the fins carry both faces; kelp and the large animals keep the shader's two-sided draw
    cache = m;
    return m;
}

}  // namespace dive
