/*
 * Collects simple shapes in one shared set of vertex and triangle lists and turns them into a mesh
 * at the end. Each shape adds its vertices first, then lists its faces by index through
 * triangle(), which settles the winding from a rough outward direction. Shapes can follow one
 * another in the same builder, so their indices start from the vertex count at that moment. Moving
 * a part affects the vertices from a given index to the end, while the dome mapping rewrites the
 * texture coordinates of everything added so far.
 */
#include "content/shapes/low_poly_builder.hpp"

#include <algorithm>
#include <cmath>

#include "platform/math/scalar.hpp"

namespace dive {

// Expects a unit axis. Up serves as the helper until the axis is nearly vertical itself, where the
// cross product would shrink toward zero; right then takes over. For axis (0, 1, 0) this gives u =
// (0, 0, 1) and w = (1, 0, 0).
void perpendicularBasis(Vec3 axis, Vec3& u, Vec3& w) {
    Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3::up() : Vec3::right();
    u = Vec3::cross(helper, axis).normalized();
    w = Vec3::cross(axis, u).normalized();
}

uint32_t LowPolyBuilder::vertex(Vec3 p, Vec3 n, Color c, Vec2 uv) {
    positions_.push_back(p);
    normals_.push_back(n.normalized());
    colors_.push_back(c);
    uv_.push_back(uv);
    return static_cast<uint32_t>(positions_.size() - 1);
}

// Swaps two corners if the face's cross product points against outward, so callers need not track
// winding. Only the sign counts, so outward needs no unit length; a dot product of zero leaves the
// order as given.
void LowPolyBuilder::triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
    Vec3 face = Vec3::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
    if (Vec3::dot(face, outward) < 0.0f) std::swap(b, c);
    triangles_.insert(triangles_.end(), {a, b, c});
}

void LowPolyBuilder::quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vec3 outward) {
    triangle(a, b, c, outward);
    triangle(a, c, d, outward);
}

void LowPolyBuilder::tube(std::span<const Vec3> path, std::span<const float> radii, int sides, Color from,
                            Color to, bool capTip) {
    const size_t n = path.size();
    if (n < 2 || radii.size() < n || sides < 3) return;
    // One frame carried along the path, so the rings do not twist between points.
    Vec3 axis = (path[1] - path[0]).normalized();
    Vec3 u, w;
    perpendicularBasis(axis, u, w);
    const uint32_t first = static_cast<uint32_t>(positions_.size());
    for (size_t i = 0; i < n; ++i) {
        Vec3 dir = i + 1 < n ? (path[i + 1] - path[i]).normalized() : (path[i] - path[i - 1]).normalized();
        if (i > 0 && i + 1 < n) dir = ((path[i + 1] - path[i]).normalized() + (path[i] - path[i - 1]).normalized()).normalized();
        u = Vec3::projectOnPlane(u, dir).normalized();
        // A normalized u has squared length 1; less than 0.5 means the path turned onto u and its
        // projection vanished, so a fresh pair is taken.
        if (u.sqrLength() < 0.5f) perpendicularBasis(dir, u, w);
        w = Vec3::cross(dir, u).normalized();
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        const Color c = Color::lerp(from, to, t);
        for (int s = 0; s < sides; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(sides);
            const Vec3 radial = u * std::cos(a) + w * std::sin(a);
            vertex(path[i] + radial * radii[i], radial, c, {static_cast<float>(s) / static_cast<float>(sides), t});
        }
    }
    const auto S = static_cast<uint32_t>(sides);
    for (size_t i = 0; i + 1 < n; ++i) {
        for (uint32_t s = 0; s < S; ++s) {
            uint32_t a = first + static_cast<uint32_t>(i) * S + s, b = first + static_cast<uint32_t>(i) * S + (s + 1) % S;
            uint32_t c = b + S, d = a + S;
            Vec3 out = positions_[a] + positions_[c] - path[i] - path[i + 1];
            quad(a, b, c, d, out);
        }
    }
    if (capTip) {
        const Vec3 dir = (path[n - 1] - path[n - 2]).normalized();
        const uint32_t tip = vertex(path[n - 1] + dir * radii[n - 1] * 1.2f, dir, to, {0.5f, 1.0f});
        const uint32_t last = first + static_cast<uint32_t>(n - 1) * S;
        for (uint32_t s = 0; s < S; ++s) {
            uint32_t a = last + s, b = last + (s + 1) % S;
            triangle(a, b, tip, positions_[a] + positions_[b] - path[n - 1] * 2.0f + dir * radii[n - 1]);
        }
    }
}

// The profile holds radius in x and height in y, and its order decides which side is visible:
// listed from bottom to top, a wall faces outward. From (1, 0) to (1, 2) the turned direction is
// (2, 0), away from the axis.
void LowPolyBuilder::lathe(Vec3 base, std::span<const Vec2> profile, std::span<const Color> colors, int sides,
                             int ridges, float ridgeDepth, float twist) {
    const size_t n = profile.size();
    if (n < 2 || colors.size() < n || sides < 3) return;
    const auto S = static_cast<uint32_t>(sides);
    std::vector<uint32_t> rowStart(n);
    for (size_t i = 0; i < n; ++i) {
        // The profile's slope gives the normal's tilt: (dy, -dr) turned outward.
        Vec2 prev = profile[i > 0 ? i - 1 : i], next = profile[i + 1 < n ? i + 1 : i];
        Vec2 along{next.x - prev.x, next.y - prev.y};
        Vec2 nrm = Vec2{along.y, -along.x}.normalized();
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        rowStart[i] = static_cast<uint32_t>(positions_.size());
        if (profile[i].x <= 0.0f) {
            // A pole faces up or down, by the profile's turn into it.
            vertex(base + Vec3{0, profile[i].y, 0}, Vec3{0, nrm.y >= 0.0f ? 1.0f : -1.0f, 0}, colors[i], {0.5f, t});
            continue;
        }
        // One more column than faces: the seam's vertices repeat with u = 1, so textures wrap without a smear.
        for (int s = 0; s <= sides; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(sides) + twist * t;
            // The factor swings between 1 - ridgeDepth and 1. A whole number of ridges makes the
            // seam's two columns meet at the same radius.
            const float rib = ridges > 0 ? 1.0f - ridgeDepth * (0.5f + 0.5f * std::cos(a * static_cast<float>(ridges))) : 1.0f;
            const float r = profile[i].x * rib;
            const Vec3 radial{std::cos(a), 0, std::sin(a)};
            vertex(base + radial * r + Vec3{0, profile[i].y, 0}, radial * nrm.x + Vec3{0, nrm.y, 0}, colors[i],
                   {static_cast<float>(s) / static_cast<float>(sides), t});
        }
    }
    // A pole has a single vertex that all columns share; a ring has sides + 1, so s + 1 needs no
    // wrapping.
    auto at = [&](size_t row, uint32_t s) { return profile[row].x <= 0.0f ? rowStart[row] : rowStart[row] + s; };
    for (size_t i = 0; i + 1 < n; ++i) {
        const bool pole0 = profile[i].x <= 0.0f, pole1 = profile[i + 1].x <= 0.0f;
        if (pole0 && pole1) continue;
        // The face's own side comes from its profile segment, not from the smoothed vertex normals, which cancel
        // out on a thin lip.
        const Vec2 along{profile[i + 1].x - profile[i].x, profile[i + 1].y - profile[i].y};
        for (uint32_t s = 0; s < S; ++s) {
            uint32_t a = at(i, s), b = at(i, s + 1), c = at(i + 1, s + 1), d = at(i + 1, s);
            const float mid = 2.0f * kPi * (static_cast<float>(s) + 0.5f) / static_cast<float>(sides);
            const Vec3 out = Vec3{std::cos(mid), 0, std::sin(mid)} * along.y + Vec3{0, -along.x, 0};
            if (pole0) triangle(a, c, d, out);
            else if (pole1) triangle(a, b, c, out);
            else quad(a, b, c, d, out);
        }
    }
}

// Each face has its own four vertices, 24 in all, so normals stay flat and edges hard. The
// rotation turns the box about its center.
void LowPolyBuilder::box(Vec3 center, Vec3 halfSize, Color color, Quat q) {
    const Vec3 axes[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};
    for (int a = 0; a < 3; ++a)
        for (float sgn : {-1.0f, 1.0f}) {
            const Vec3 n = axes[a] * sgn;
            const Vec3 u = axes[(a + 1) % 3] * halfSize[(a + 1) % 3], w = axes[(a + 2) % 3] * halfSize[(a + 2) % 3];
            const Vec3 c = n * halfSize[a];
            const Vec3 qn = q * n;
            uint32_t i0 = vertex(center + q * (c - u - w), qn, color), i1 = vertex(center + q * (c - u + w), qn, color);
            uint32_t i2 = vertex(center + q * (c + u + w), qn, color), i3 = vertex(center + q * (c + u - w), qn, color);
            quad(i0, i1, i2, i3, qn);
        }
}

// The side vector gives the rough direction of the width and must not run along the path, or its
// projection vanishes. A path going forward with side to the right faces up; faces are added for
// that side alone.
void LowPolyBuilder::ribbon(std::span<const Vec3> path, std::span<const float> widths, Vec3 side, Color from,
                              Color to) {
    const size_t n = path.size();
    if (n < 2 || widths.size() < n) return;
    const uint32_t first = static_cast<uint32_t>(positions_.size());
    for (size_t i = 0; i < n; ++i) {
        Vec3 dir = i + 1 < n ? path[i + 1] - path[i] : path[i] - path[i - 1];
        Vec3 across = Vec3::projectOnPlane(side, dir.normalized()).normalized();
        Vec3 face = Vec3::cross(dir, across).normalized();
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        const Color c = Color::lerp(from, to, t);
        vertex(path[i] - across * widths[i] * 0.5f, face, c, {0, t});
        vertex(path[i] + across * widths[i] * 0.5f, face, c, {1, t});
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        auto a = first + static_cast<uint32_t>(2 * i);
        quad(a, a + 1, a + 3, a + 2, normals_[a]);
    }
}

// Rotates about the pivot first, then adds the offset. Triangles need no change, since their
// indices stay valid and a rotation keeps their winding.
void LowPolyBuilder::transformSince(uint32_t firstVertex, Vec3 pivot, Quat q, Vec3 offset) {
    for (size_t i = firstVertex; i < positions_.size(); ++i) {
        positions_[i] = pivot + q * (positions_[i] - pivot) + offset;
        normals_[i] = q * normals_[i];
    }
}

// Spreads the picture by angle from the top, not by height. With unit extents, a point 45 degrees
// down toward +x gets (0.75, 0.5), and one at ground level there gets (1, 0.5). Heights below the
// centre count as ground level; the extent must be non-zero on every axis.
void LowPolyBuilder::domeUv(Vec3 centre, Vec3 extent) {
    for (size_t i = 0; i < positions_.size(); ++i) {
        const Vec3 d = positions_[i] - centre;
        const Vec3 q{d.x / extent.x, std::max(d.y, 0.0f) / extent.y, d.z / extent.z};
        const float across = std::sqrt(q.x * q.x + q.z * q.z);
        if (across < 1e-6f) {
            uv_[i] = {0.5f, 0.5f};
            continue;
        }
        // 0 at the top, 1 where the dome meets the ground.
        const float down = std::atan2(across, q.y) / (0.5f * kPi);
        uv_[i] = {0.5f + 0.5f * down * q.x / across, 0.5f + 0.5f * down * q.z / across};
    }
}

// Normals are handed over as stored, which keeps the smooth and hard edges each shape set up. The
// builder's lists stay filled, so more shapes can be added and the mesh built again.
MeshPtr LowPolyBuilder::build(std::string name) const {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    mesh->setPositions(positions_);
    mesh->setNormals(normals_);
    mesh->setUv(uv_);
    mesh->setColors(colors_);
    mesh->setTriangles(triangles_);
    mesh->recalculateBounds();
    return mesh;
}

}  // namespace dive
