// The hull: lofted from cross sections, flat shaded, in colour bands (rub rail, topsides, boot stripe, bottom),
// with the transom, the inside of the bulwarks, the gunwale cap and the deck.
#include <array>
#include <vector>

#include "content/boat/boat_meshes.hpp"
#include "content/boat/boat_shape.hpp"

namespace dive {

namespace {
using namespace boat;

class FlatMesh {
public:
    void triangle(Vec3 a, Vec3 b, Vec3 c, Color col, Vec3 outward) {
        Vec3 n = Vec3::cross(b - a, c - a);
        if (n.length() < 1e-9f) return;  // the stem, where a section has shrunk to a line
        if (Vec3::dot(n, outward) < 0.0f) {
            std::swap(b, c);
            n = -n;
        }
        n = n.normalized();
        const auto base = static_cast<uint32_t>(pos_.size());
        for (Vec3 p : {a, b, c}) {
            pos_.push_back(p);
            nrm_.push_back(n);
            col_.push_back(col);
        }
        tri_.insert(tri_.end(), {base, base + 1, base + 2});
    }
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color col, Vec3 outward) {
        triangle(a, b, c, col, outward);
        triangle(a, c, d, col, outward);
    }
    MeshPtr build(const char* name) const {
        auto m = std::make_shared<Mesh>(name);
        m->setPositions(pos_);
        m->setNormals(nrm_);
        m->setColors(col_);
        m->setTriangles(std::span<const uint32_t>(tri_));
        m->recalculateBounds();
        return m;
    }

private:
    std::vector<Vec3> pos_, nrm_;
    std::vector<Color> col_;
    std::vector<uint32_t> tri_;
};

constexpr int kPoints = 6;
// One side of a cross section, gunwale first, keel last (x >= 0).
std::array<Vec3, kPoints> section(float z) {
    const float w = halfWidth(z);
    const float sheer = sheerAt(z);
    const float s = std::max(0.0f, (z - 0.5f) / (kBowZ - 0.5f));
    return {Vec3{w, sheer, z}, Vec3{w * 0.995f, sheer - 0.12f, z}, Vec3{w * 0.98f, 0.34f, z},
            Vec3{w * 0.95f, 0.12f, z}, Vec3{w * 0.82f, -0.3f + 0.2f * s * s, z}, Vec3{0.0f, keelAt(z), z}};
}

Vec3 mirror(Vec3 p) { return {-p.x, p.y, p.z}; }

std::vector<float> stations() {
    std::vector<float> z;
    for (float s = kSternZ; s < 0.5f; s += 0.5f) z.push_back(s);
    for (float s : {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.4f, 3.8f, 4.1f, 4.3f, 4.45f, kBowZ}) z.push_back(s);
    return z;
}
}  // namespace

MeshPtr buildBoatHull(const BoatColors& c) {
    const Color band[kPoints - 1] = {c.stripe, c.hull, c.stripe, c.bottom, c.bottom};
    const std::vector<float> zs = stations();
    FlatMesh m;

    for (size_t i = 0; i + 1 < zs.size(); ++i) {
        const auto a = section(zs[i]), b = section(zs[i + 1]);
        for (int k = 0; k + 1 < kPoints; ++k) {
            // Outward: away from the boat's centre line, and down for the bottom.
            const Vec3 mid = (a[k] + a[k + 1] + b[k] + b[k + 1]) * 0.25f;
            const Vec3 out{1.0f, mid.y < 0.0f ? -0.6f : 0.0f, zs[i] > 3.0f ? 0.5f : 0.0f};
            m.quad(a[k], a[k + 1], b[k + 1], b[k], band[k], out);
            m.quad(mirror(a[k]), mirror(a[k + 1]), mirror(b[k + 1]), mirror(b[k]), band[k], mirror(out));
        }
        // Above the deck: the inside of the bulwarks and the cap on top of them.
        const float wa = std::max(0.0f, halfWidth(zs[i]) - kBulwark), wb = std::max(0.0f, halfWidth(zs[i + 1]) - kBulwark);
        const Vec3 ia{wa, a[0].y, zs[i]}, ib{wb, b[0].y, zs[i + 1]};
        const Vec3 da{wa, kDeckHeight, zs[i]}, db{wb, kDeckHeight, zs[i + 1]};
        for (float side : {1.0f, -1.0f}) {
            auto S = [side](Vec3 p) { return Vec3{p.x * side, p.y, p.z}; };
            m.quad(S(da), S(db), S(ib), S(ia), c.hull, Vec3{-side, 0, 0});
            m.quad(S(ia), S(ib), S(b[0]), S(a[0]), c.stripe, Vec3::up());
        }
    }

    // Transom: band by band across the stern, and the inside above the deck.
    const auto st = section(kSternZ);
    for (int k = 0; k + 1 < kPoints; ++k)
        m.quad(st[k], st[k + 1], mirror(st[k + 1]), mirror(st[k]), band[k], Vec3::back());
    const float wt = halfWidth(kSternZ) - kBulwark;
    m.quad(Vec3{wt, kDeckHeight, kSternZ}, Vec3{wt, st[0].y, kSternZ}, Vec3{-wt, st[0].y, kSternZ},
           Vec3{-wt, kDeckHeight, kSternZ}, c.hull, Vec3::forward());

    // The deck, inside the bulwarks.
    for (size_t i = 0; i + 1 < zs.size(); ++i) {
        const float wa = std::max(0.0f, halfWidth(zs[i]) - kBulwark), wb = std::max(0.0f, halfWidth(zs[i + 1]) - kBulwark);
        m.quad(Vec3{-wa, kDeckHeight, zs[i]}, Vec3{wa, kDeckHeight, zs[i]}, Vec3{wb, kDeckHeight, zs[i + 1]},
               Vec3{-wb, kDeckHeight, zs[i + 1]}, c.deck, Vec3::up());
    }
    return m.build("boat hull");
}

}  // namespace dive
