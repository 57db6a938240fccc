/*
 * Each solid appends its vertices and triangles to the same arrays, and build() hands the lot to
 * one mesh. Positions, normals, colours and texture coordinates grow together through vertex(), so
 * one index fits all four. Faces go through triangle(), which fixes the winding from a rough
 * outward direction, so the solids need not care about corner order. Limbs and cylinders are
 * strips between rings, while ellipsoids, boxes and slabs lay out their own vertices.
 */
#include "content/diver/shape_builder.hpp"

#include <cmath>

namespace dive {
namespace {

// Two directions at right angles to `axis` and to each other.
void basis(Vec3 axis, Vec3& u, Vec3& w) {
    // The cross product of nearly parallel vectors is close to zero and has no usable direction,
    // so an axis within about 26 degrees of vertical is crossed with x instead of y. The axis must
    // have unit length for the 0.9 to mean that.
    Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3::up() : Vec3::right();
    u = Vec3::cross(helper, axis).normalized();
    w = Vec3::cross(axis, u).normalized();
}

}  // namespace

uint32_t ShapeBuilder::vertex(Vec3 p, Vec3 n, Color c, Vec2 uv) {
    positions_.push_back(p);
    // Callers may pass normals of any length but zero, such as the ellipsoid's divided ones.
    normals_.push_back(n.normalized());
    colors_.push_back(c);
    uv_.push_back(uv);
    return static_cast<uint32_t>(positions_.size() - 1);
}

void ShapeBuilder::triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
    Vec3 face = Vec3::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
    // Only the sign counts, so `outward` may be up to 90 degrees off. With a (0,0,0), b (1,0,0), c
    // (0,0,1) the cross product is (0,-1,0); for an upward face the dot product is -1, and b and c
    // change places.
    if (Vec3::dot(face, outward) < 0.0f) std::swap(b, c);
    triangles_.insert(triangles_.end(), {a, b, c});
}

void ShapeBuilder::quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vec3 outward) {
    triangle(a, b, c, outward);
    triangle(a, c, d, outward);
}

void ShapeBuilder::ellipsoid(Vec3 center, Vec3 radii, Color color, int rings, int segments) {
    const uint32_t base = static_cast<uint32_t>(positions_.size());
    for (int i = 0; i <= rings; ++i) {
        float theta = kPi * static_cast<float>(i) / static_cast<float>(rings);
        // The last column repeats the first at the same place, so the texture coordinate can end
        // at 1 instead of running back to 0. The default 10 rings and 14 segments give 11 x 15 =
        // 165 vertices.
        for (int j = 0; j <= segments; ++j) {
            float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            Vec3 unitDir{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            Vec3 p = center + Vec3::scale(unitDir, radii);
            // The normal of an ellipsoid divides by the radii.
            Vec3 n{unitDir.x / radii.x, unitDir.y / radii.y, unitDir.z / radii.z};
            vertex(p, n, color,
                   {static_cast<float>(j) / static_cast<float>(segments), static_cast<float>(i) / static_cast<float>(rings)});
        }
    }
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            uint32_t a = base + static_cast<uint32_t>(i) * stride + static_cast<uint32_t>(j);
            uint32_t b = a + 1, c = a + stride + 1, d = a + stride;
            Vec3 out = (positions_[a] + positions_[c]) * 0.5f - center;
            // In the first row a and b both lie on the top pole, and in the last row c and d on
            // the bottom one. The triangle that would have no area is left out there.
            if (i > 0) triangle(a, b, c, out);
            if (i < rings - 1) triangle(a, c, d, out);
        }
    }
}

uint32_t ShapeBuilder::ring(Vec3 center, Vec3 axis, float radius, Vec2 normal, Color color, int segments, float v) {
    Vec3 u, w;
    // The start angle depends on the axis alone, so vertex j of one ring lies in line with vertex
    // j of any other ring on that axis. The strips in limb() and cylinder() rely on this.
    basis(axis, u, w);
    const uint32_t first = static_cast<uint32_t>(positions_.size());
    for (int j = 0; j <= segments; ++j) {
        float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
        Vec3 radial = u * std::cos(phi) + w * std::sin(phi);
        vertex(center + radial * radius, radial * normal.x + axis * normal.y, color,
               {static_cast<float>(j) / static_cast<float>(segments), v});
    }
    return first;
}

void ShapeBuilder::limb(Vec3 a, Vec3 b, float ra, float rb, Color color, int segments) {
    Vec3 d = b - a;
    const float len = d.length();
    // Two points this close give no direction to divide out, so the limb becomes a ball of radius
    // ra.
    if (len < 1e-6f) {
        ellipsoid(a, {ra, ra, ra}, color, 8, segments);
        return;
    }
    const Vec3 axis = d / len;
    // The side leans in as the radius shrinks; its normal tilts by the slope.
    const float slope = (ra - rb) / len;
    const int capRings = 4;
    std::vector<uint32_t> rings;
    // Half sphere round a, the tube, half sphere round b: one strip of rings from pole to pole.
    for (int i = capRings; i >= 1; --i) {
        float t = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(capRings);
        rings.push_back(ring(a - axis * (ra * std::sin(t)), axis, ra * std::cos(t), {std::cos(t), -std::sin(t)}, color,
                             segments, 0));
    }
    rings.push_back(ring(a, axis, ra, {1.0f, slope}, color, segments, 0));
    rings.push_back(ring(b, axis, rb, {1.0f, slope}, color, segments, 1));
    for (int i = 1; i <= capRings; ++i) {
        float t = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(capRings);
        rings.push_back(ring(b + axis * (rb * std::sin(t)), axis, rb * std::cos(t), {std::cos(t), std::sin(t)}, color,
                             segments, 1));
    }
    const Vec3 mid = (a + b) * 0.5f;
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        for (int j = 0; j < segments; ++j) {
            uint32_t p = rings[r] + static_cast<uint32_t>(j), q = rings[r + 1] + static_cast<uint32_t>(j);
            Vec3 centerOfQuad = (positions_[p] + positions_[q + 1]) * 0.5f;
            // Outward from the axis, or along it at the caps.
            Vec3 along = axis * Vec3::dot(centerOfQuad - mid, axis);
            // This keeps the whole sideways part and half of the part along the axis, enough to
            // turn the caps' faces outward at the poles.
            Vec3 out = centerOfQuad - mid - along * 0.5f;
            quad(p, p + 1, q + 1, q, out);
        }
    }
}

void ShapeBuilder::cylinder(Vec3 a, Vec3 b, float radius, Color color, bool capped, int segments) {
    Vec3 d = b - a;
    const float len = d.length();
    // Too short to have an axis, so nothing is added, unlike limb(), which leaves a ball.
    if (len < 1e-6f) return;
    const Vec3 axis = d / len;
    uint32_t r0 = ring(a, axis, radius, {1.0f, 0.0f}, color, segments, 0);
    uint32_t r1 = ring(b, axis, radius, {1.0f, 0.0f}, color, segments, 1);
    const Vec3 mid = (a + b) * 0.5f;
    for (int j = 0; j < segments; ++j) {
        uint32_t p = r0 + static_cast<uint32_t>(j), q = r1 + static_cast<uint32_t>(j);
        Vec3 out = (positions_[p] + positions_[q + 1]) * 0.5f - mid;
        quad(p, p + 1, q + 1, q, out);
    }
    if (!capped) return;
    for (int end = 0; end < 2; ++end) {
        Vec3 c = end == 0 ? a : b;
        Vec3 n = end == 0 ? -axis : axis;
        Vec3 u, w;
        // The same basis as in ring() puts the cap's rim exactly on the tube's. The rim has its
        // own vertices because its normals point along the axis, which keeps the edge sharp.
        basis(axis, u, w);
        uint32_t centre = vertex(c, n, color, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(positions_.size());
        for (int j = 0; j <= segments; ++j) {
            float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            vertex(c + (u * std::cos(phi) + w * std::sin(phi)) * radius, n, color);
        }
        for (int j = 0; j < segments; ++j)
            triangle(centre, first + static_cast<uint32_t>(j), first + static_cast<uint32_t>(j) + 1, n);
    }
}

void ShapeBuilder::box(Vec3 center, Vec3 h, Color color) {
    const Vec3 axes[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};
    for (int k = 0; k < 3; ++k) {
        for (float s : {-1.0f, 1.0f}) {
            Vec3 n = axes[k] * s;
            // The other two axes in turn: for k = 1 the face spans axes 2 and 0. Four vertices per
            // face, 24 in all, keep the shading flat.
            Vec3 u = axes[(k + 1) % 3], w = axes[(k + 2) % 3];
            Vec3 c = center + Vec3::scale(n, h);
            float hu = h[(k + 1) % 3], hw = h[(k + 2) % 3];
            uint32_t a = vertex(c - u * hu - w * hw, n, color, {0, 0});
            uint32_t b = vertex(c + u * hu - w * hw, n, color, {1, 0});
            uint32_t cc = vertex(c + u * hu + w * hw, n, color, {1, 1});
            uint32_t d = vertex(c - u * hu + w * hw, n, color, {0, 1});
            quad(a, b, cc, d, n);
        }
    }
}

void ShapeBuilder::slab(std::span<const Vec2> outline, float y, float thickness, Color color) {
    if (outline.size() < 3) return;
    const float top = y + thickness * 0.5f, bottom = y - thickness * 0.5f;
    Vec2 c{};
    for (Vec2 p : outline) c += p;
    // The average of the corners lies inside a convex outline, so the fans below cover it without
    // overlap.
    c = c / static_cast<float>(outline.size());
    const size_t n = outline.size();
    for (float side : {1.0f, -1.0f}) {
        const float h = side > 0 ? top : bottom;
        const Vec3 normal{0, side, 0};
        uint32_t centre = vertex({c.x, h, c.y}, normal, color);
        uint32_t first = static_cast<uint32_t>(positions_.size());
        for (Vec2 p : outline) vertex({p.x, h, p.y}, normal, color);
        for (size_t i = 0; i < n; ++i)
            triangle(centre, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>((i + 1) % n), normal);
    }
    for (size_t i = 0; i < n; ++i) {
        Vec2 p = outline[i], q = outline[(i + 1) % n];
        Vec2 edge = q - p;
        Vec3 out{edge.y, 0, -edge.x};
        // Makes either direction round the outline work. The fin's back edge gives out (0, 0,
        // -0.12), and its middle lies 0.31 behind the centre, so the product is positive and the
        // normal stays.
        if (Vec2::dot({out.x, out.z}, (p + q) * 0.5f - c) < 0.0f) out = -out;
        uint32_t a = vertex({p.x, bottom, p.y}, out, color);
        uint32_t b = vertex({q.x, bottom, q.y}, out, color);
        uint32_t cc = vertex({q.x, top, q.y}, out, color);
        uint32_t d = vertex({p.x, top, p.y}, out, color);
        quad(a, b, cc, d, out);
    }
}

MeshPtr ShapeBuilder::build(std::string name) const {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    mesh->setPositions(positions_);
    mesh->setNormals(normals_);
    mesh->setUv(uv_);
    mesh->setColors(colors_);
    mesh->setTriangles(std::span<const uint32_t>(triangles_));
    mesh->recalculateBounds();
    return mesh;
}

}  // namespace dive
