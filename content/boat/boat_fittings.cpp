// What sits on the hull: the cabin with its windows, the rails with the diver's gate, a mast with the dive flag,
// a rack of tanks, a bench, and the swim platform and ladder at the stern.
#include <algorithm>
#include <cmath>
#include <vector>

#include "content/boat/boat_meshes.hpp"
#include "content/boat/boat_shape.hpp"
#include "content/diver/shape_builder.hpp"

namespace dive {

namespace {
using namespace boat;

constexpr float kRailRadius = 0.028f;
constexpr float kCabinFrom = 0.2f, kCabinTo = 2.6f, kCabinHalfWidth = 0.95f, kCabinTop = 2.3f;

void cabin(ShapeBuilder& s, const BoatColors& c) {
    const float midZ = (kCabinFrom + kCabinTo) * 0.5f, halfZ = (kCabinTo - kCabinFrom) * 0.5f;
    const float midY = (kDeckHeight + kCabinTop) * 0.5f, halfY = (kCabinTop - kDeckHeight) * 0.5f;
    s.box({0, midY, midZ}, {kCabinHalfWidth, halfY, halfZ}, c.cabin);
    // The roof overhangs a little all round.
    const Vec2 roof[] = {{-1.05f, kCabinFrom - 0.25f}, {1.05f, kCabinFrom - 0.25f}, {1.05f, kCabinTo + 0.12f},
                         {-1.05f, kCabinTo + 0.12f}};
    s.slab(roof, kCabinTop + 0.05f, 0.1f, c.hull);
    // Windows: side panes, the windscreen and the door aft.
    for (float side : {1.0f, -1.0f})
        s.box({side * (kCabinHalfWidth + 0.01f), 1.82f, midZ + 0.1f}, {0.02f, 0.26f, halfZ - 0.4f}, c.glass);
    s.box({0, 1.8f, kCabinTo + 0.01f}, {kCabinHalfWidth - 0.2f, 0.28f, 0.02f}, c.glass);
    s.box({0, 1.4f, kCabinFrom - 0.01f}, {0.36f, 0.62f, 0.02f}, c.glass);
    // A mast on the roof with the diver-down flag: red with a white diagonal.
    const float mastZ = kCabinFrom + 0.5f;
    s.cylinder({0, kCabinTop + 0.1f, mastZ}, {0, kCabinTop + 1.5f, mastZ}, 0.035f, c.metal);
    s.box({0.3f, kCabinTop + 1.25f, mastZ}, {0.28f, 0.2f, 0.012f}, c.flag);
    s.limb({0.04f, kCabinTop + 1.07f, mastZ + 0.015f}, {0.56f, kCabinTop + 1.43f, mastZ + 0.015f}, 0.035f, 0.035f,
           c.hull, 6);
    s.limb({0.04f, kCabinTop + 1.07f, mastZ - 0.015f}, {0.56f, kCabinTop + 1.43f, mastZ - 0.015f}, 0.035f, 0.035f,
           c.hull, 6);
}

bool inGate(float z) { return z > kGateFrom && z < kGateTo; }

void rails(ShapeBuilder& s, const BoatColors& c) {
    std::vector<float> zs;
    for (float z = kSternZ + 0.15f; z < 3.9f; z += 0.9f) zs.push_back(z);
    // Posts on both sides of the gate, so the opening has a frame.
    zs.push_back(kGateFrom);
    zs.push_back(kGateTo);
    std::sort(zs.begin(), zs.end());
    for (float side : {1.0f, -1.0f}) {
        auto post = [side](float z) {
            const float x = side * (halfWidth(z) - kBulwark * 0.5f);
            return std::pair{Vec3{x, sheerAt(z), z}, Vec3{x, sheerAt(z) + kRailHeight, z}};
        };
        for (size_t i = 0; i < zs.size(); ++i) {
            const bool gated = side > 0 && inGate(zs[i]);
            if (gated) continue;
            auto [foot, top] = post(zs[i]);
            s.cylinder(foot, top, kRailRadius, c.metal, true, 8);
            if (i + 1 < zs.size() && !(side > 0 && inGate((zs[i] + zs[i + 1]) * 0.5f)))
                s.cylinder(top, post(zs[i + 1]).second, kRailRadius, c.metal, true, 8);
        }
        // Forward, the rails sweep in to meet at the bow pulpit.
        s.cylinder(post(zs.back()).second, {0, sheerAt(4.35f) + kRailHeight, 4.35f}, kRailRadius, c.metal, true, 8);
    }
    s.cylinder({0, sheerAt(4.35f), 4.35f}, {0, sheerAt(4.35f) + kRailHeight, 4.35f}, kRailRadius, c.metal, true, 8);
}

void deck(ShapeBuilder& s, const BoatColors& c) {
    // Tanks standing in a rack along the port side, and a bench to gear up on.
    for (int i = 0; i < 5; ++i) {
        const float z = -3.6f + 0.34f * static_cast<float>(i);
        s.cylinder({-1.22f, kDeckHeight, z}, {-1.22f, kDeckHeight + 0.62f, z}, 0.11f, c.tank, true, 10);
        s.cylinder({-1.22f, kDeckHeight + 0.62f, z}, {-1.22f, kDeckHeight + 0.7f, z}, 0.03f, c.metal, true, 6);
    }
    s.box({-1.22f, kDeckHeight + 0.35f, -2.9f}, {0.14f, 0.03f, 0.95f}, c.metal);
    s.box({-0.95f, kDeckHeight + 0.22f, -0.9f}, {0.22f, 0.22f, 0.8f}, c.deck);
    // The helm's console just aft of the cabin.
    s.box({0.55f, kDeckHeight + 0.5f, -0.2f}, {0.3f, 0.5f, 0.25f}, c.cabin);
    s.cylinder({0.55f, kDeckHeight + 1.0f, -0.32f}, {0.55f, kDeckHeight + 1.1f, -0.45f}, 0.16f, c.glass, true, 12);
}

void stern(ShapeBuilder& s, const BoatColors& c) {
    // The swim platform, just above the water, and the ladder down from it.
    const Vec2 platform[] = {{-1.25f, kSternZ + 0.05f}, {1.25f, kSternZ + 0.05f}, {1.15f, kSternZ - 0.65f},
                             {-1.15f, kSternZ - 0.65f}};
    s.slab(platform, 0.28f, 0.08f, c.deck);
    const float lz = kSternZ - 0.58f;
    for (float x : {-0.28f, 0.28f}) {
        s.cylinder({x, 0.3f, lz}, {x, -1.4f, lz}, 0.03f, c.metal, true, 8);
        // Grab handles up to the transom.
        s.cylinder({x, 0.3f, lz}, {x, 1.05f, lz + 0.3f}, 0.03f, c.metal, true, 8);
        s.cylinder({x, 1.05f, lz + 0.3f}, {x, sheerAt(kSternZ), kSternZ}, 0.03f, c.metal, true, 8);
    }
    for (float y = 0.0f; y > -1.45f; y -= 0.35f) s.cylinder({-0.28f, y, lz}, {0.28f, y, lz}, 0.025f, c.metal, true, 6);
}
}  // namespace

MeshPtr buildBoatFittings(const BoatColors& colors) {
    ShapeBuilder s;
    cabin(s, colors);
    rails(s, colors);
    deck(s, colors);
    stern(s, colors);
    return s.build("boat fittings");
}

}  // namespace dive
