/*
 * Gathers vertices and triangles from simple solids and flat sheets, and hands them over as one
 * mesh. Each piece adds its points first and keeps the indices it gets back, then joins them into
 * triangles that are turned to face outward. The indices run through arrays shared by the whole
 * builder, so pieces can be added one after another; they overlap but are not welded. A rotation
 * affects only what is already there, so it belongs after the last piece and before the mesh is
 * built.
 */
#include "content/animals/animal_builder.hpp"

#include <algorithm>
#include <cmath>

#include "platform/math/scalar.hpp"

namespace dive {

// Blends all four channels, alpha too. t is not clamped: 0 gives a, 1 gives b, and values outside
// that range run past the two colours.
Color mixColor(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace {
// How much of the belly colour shows at a height round a section: the back colour over the top and the upper
// flanks, the belly colour under, with a soft line between.
float bellyShare(float sy) {
    // sy is the sine of the angle round the section, 1 at the top and -1 at the bottom. The blend
    // starts at 0.15 and is complete at -0.45; at -0.15, t is 0.5 and so is the share.
    const float t = std::clamp((0.15f - sy) / 0.6f, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
}  // namespace

// Keeps the three arrays the same length, so one index serves position, normal and colour. Normals
// may come in at any non-zero length.
uint32_t AnimalBuilder::vertex(Vec3 p, Vec3 n, Color c) {
    positions_.push_back(p);
    normals_.push_back(n.normalized());
    colors_.push_back(c);
    return static_cast<uint32_t>(positions_.size() - 1);
}

// Callers need not care about winding: b and c are swapped when the face looks away from
// `outward`. Only the sign of the dot product counts, so `outward` can be rough and of any length.
// The three vertices must have been added already, since their positions are read here.
void AnimalBuilder::tri(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
    const Vec3 face = Vec3::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
    if (Vec3::dot(face, outward) < 0.0f) std::swap(b, c);
    tris_.insert(tris_.end(), {a, b, c});
}

void AnimalBuilder::body(std::span<const BodySection> sections, int sides, Vec3 front, Vec3 rear) {
    const int n = static_cast<int>(sections.size());
    if (n == 0 || sides < 3) return;
    std::vector<uint32_t> rings(static_cast<size_t>(n * sides));
    auto radius = [&](int i) {
        const BodySection& s = sections[static_cast<size_t>(std::clamp(i, 0, n - 1))];
        return 0.5f * (s.halfWidth + s.halfHeight);
    };
    // The end caps stand in as neighbours of the first and last sections, with radius 0, so the
    // slope there runs to the tip.
    auto zAt = [&](int i) {
        if (i < 0) return front.z;
        if (i >= n) return rear.z;
        return sections[static_cast<size_t>(i)].z;
    };
    for (int i = 0; i < n; ++i) {
        const BodySection& s = sections[static_cast<size_t>(i)];
        const float below = s.halfDepth < 0.0f ? s.halfHeight : s.halfDepth;
        // The surface's slope along the body tilts the normals forward at the snout and back at the tail.
        const float r0 = i == 0 ? 0.0f : radius(i - 1), r1 = i == n - 1 ? 0.0f : radius(i + 1);
        const float dz = zAt(i - 1) - zAt(i + 1);
        // For a front cap at z 0.45 and a second section at z 0.32 with mean radius 0.05, this is
        // (0 - 0.05) / 0.13, about -0.38, which tips the first ring's normals toward +z.
        // Neighbours at the same z give no tilt instead of a division by zero.
        const float slope = dz != 0.0f ? (r0 - r1) / dz : 0.0f;
        for (int k = 0; k < sides; ++k) {
            // The quarter step turns the ring: with 5 sides, k = 1 lands at exactly 90 degrees, on
            // the ridge of the back; with 8, the first vertex is at 11.25 degrees.
            const float a = 2.0f * kPi * (static_cast<float>(k) + 0.25f) / static_cast<float>(sides);
            const float cx = std::cos(a), sy = std::sin(a);
            // Upper and lower halves are separate half ellipses. They meet without a step because
            // the height term is zero where sy is zero.
            const float hy = sy >= 0.0f ? s.halfHeight : below;
            const Vec3 p{s.halfWidth * cx, s.centreY + hy * sy, s.z};
            // An ellipse's normal divides by the half axes instead of multiplying, so a flat
            // section's normals lean toward up and down. It is made unit length before the slope
            // is added, so that the slope keeps its proportion; the floor of 1e-4 guards sections
            // of no width or height.
            const Vec3 nrm = Vec3(cx / std::max(s.halfWidth, 1e-4f), sy / std::max(hy, 1e-4f), 0.0f).normalized() +
                             Vec3(0, 0, -slope);
            rings[static_cast<size_t>(i * sides + k)] = vertex(p, nrm, mixColor(s.back, s.belly, bellyShare(sy)));
        }
    }
    const BodySection& first = sections.front();
    const BodySection& last = sections.back();
    const uint32_t f = vertex(front, {0, 0, 1}, mixColor(first.back, first.belly, 0.35f));
    const uint32_t r = vertex(rear, {0, 0, -1}, mixColor(last.back, last.belly, 0.35f));
    // The wrap of k joins the last side back to the first without a second column of vertices.
    auto at = [&](int i, int k) { return rings[static_cast<size_t>(i * sides + (k % sides))]; };
    for (int k = 0; k < sides; ++k) {
        const Vec3 c0{0, first.centreY, first.z};
        // Taking the centre off both ring points leaves their sideways direction; the small push
        // along z makes the cap face forward as well.
        tri(f, at(0, k), at(0, k + 1), positions_[at(0, k)] + positions_[at(0, k + 1)] - c0 * 2.0f + Vec3(0, 0, 0.1f));
        for (int i = 0; i + 1 < n; ++i) {
            const BodySection& s0 = sections[static_cast<size_t>(i)];
            const BodySection& s1 = sections[static_cast<size_t>(i + 1)];
            const Vec3 mid = (Vec3{0, s0.centreY, s0.z} + Vec3{0, s1.centreY, s1.z}) * 0.5f;
            // The middle of the shared diagonal, seen from the body's centre line, serves as the
            // outward direction for both triangles of the quad.
            const Vec3 out = (positions_[at(i, k)] + positions_[at(i + 1, k + 1)]) * 0.5f - mid;
            tri(at(i, k), at(i + 1, k), at(i + 1, k + 1), out);
            tri(at(i, k), at(i + 1, k + 1), at(i, k + 1), out);
        }
        const Vec3 cn{0, last.centreY, last.z};
        tri(r, at(n - 1, k), at(n - 1, k + 1),
            positions_[at(n - 1, k)] + positions_[at(n - 1, k + 1)] - cn * 2.0f - Vec3(0, 0, 0.1f));
    }
}

void AnimalBuilder::ellipsoid(Vec3 centre, Vec3 radii, Color back, Color belly, int rings, int segments) {
    if (rings < 2 || segments < 3) return;
    const uint32_t top = vertex(centre + Vec3{0, radii.y, 0}, {0, 1, 0}, back);
    const uint32_t bottom = vertex(centre - Vec3{0, radii.y, 0}, {0, -1, 0}, belly);
    std::vector<uint32_t> grid;
    // The poles are single vertices, so only the rings between them are laid out here: 4 rings
    // give 3 circles, and 2 give just the equator.
    for (int i = 1; i < rings; ++i) {
        const float theta = kPi * static_cast<float>(i) / static_cast<float>(rings);
        const float sy = std::cos(theta), sr = std::sin(theta);
        for (int j = 0; j < segments; ++j) {
            const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const Vec3 u{sr * std::cos(phi), sy, sr * std::sin(phi)};
            // Dividing by the radii gives the ellipsoid's true normal, so none of the radii may be
            // zero.
            grid.push_back(vertex(centre + Vec3::scale(u, radii), {u.x / radii.x, u.y / radii.y, u.z / radii.z},
                                  mixColor(back, belly, bellyShare(sy))));
        }
    }
    auto at = [&](int i, int j) { return grid[static_cast<size_t>((i - 1) * segments + (j % segments))]; };
    for (int j = 0; j < segments; ++j) {
        tri(top, at(1, j), at(1, j + 1), positions_[at(1, j)] - centre);
        tri(bottom, at(rings - 1, j), at(rings - 1, j + 1), positions_[at(rings - 1, j)] - centre);
        for (int i = 1; i + 1 < rings; ++i) {
            const Vec3 out = (positions_[at(i, j)] + positions_[at(i + 1, j + 1)]) * 0.5f - centre;
            tri(at(i, j), at(i + 1, j), at(i + 1, j + 1), out);
            tri(at(i, j), at(i + 1, j + 1), at(i, j + 1), out);
        }
    }
}

void AnimalBuilder::sheet(std::span<const Vec3> outline, std::span<const Color> colors) {
    if (outline.size() < 3 || colors.empty()) return;
    Vec3 normal;
    // Summing the fan's cross products weights each triangle by its area, so a thin or degenerate
    // one hardly affects the shared normal.
    for (size_t i = 1; i + 1 < outline.size(); ++i)
        normal += Vec3::cross(outline[i] - outline[0], outline[i + 1] - outline[0]);
    normal = normal.normalized();
    std::vector<uint32_t> v;
    // Points beyond the end of the colour list take its last colour, which is how a single colour
    // covers a whole sheet.
    for (size_t i = 0; i < outline.size(); ++i) v.push_back(vertex(outline[i], normal, colors[std::min(i, colors.size() - 1)]));
    for (size_t i = 1; i + 1 < v.size(); ++i) tri(v[0], v[i], v[i + 1], normal);
}

void AnimalBuilder::sheetPair(std::span<const Vec3> outline, std::span<const Color> colors) {
    sheet(outline, colors);
    std::vector<Vec3> mirrored(outline.begin(), outline.end());
    for (Vec3& p : mirrored) p.x = -p.x;
    sheet(mirrored, colors);
}

void AnimalBuilder::spike(Vec3 base, Vec3 tip, float radius, Color color, int sides) {
    const Vec3 axis = (tip - base).normalized();
    // A helper nearly parallel to the axis would leave the cross product close to zero, so steep
    // spikes use the x direction instead.
    const Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3::up() : Vec3::right();
    const Vec3 u = Vec3::cross(helper, axis).normalized(), w = Vec3::cross(axis, u).normalized();
    const uint32_t t = vertex(tip, axis, color);
    std::vector<uint32_t> ring;
    for (int k = 0; k < sides; ++k) {
        const float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(sides);
        const Vec3 radial = u * std::cos(a) + w * std::sin(a);
        ring.push_back(vertex(base + radial * radius, radial, color));
    }
    // Only the flank is built, one triangle per side; the base stays open.
    for (int k = 0; k < sides; ++k) {
        const uint32_t a = ring[static_cast<size_t>(k)], b = ring[static_cast<size_t>((k + 1) % sides)];
        tri(t, a, b, positions_[a] + positions_[b] - base * 2.0f);
    }
}

void AnimalBuilder::rotateAll(Quat q) {
    // A rotation keeps each triangle's winding, so the index list needs no change.
    for (Vec3& p : positions_) p = q * p;
    for (Vec3& n : normals_) n = q * n;
}

MeshPtr AnimalBuilder::build(std::string name, float sway) const {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    mesh->setPositions(positions_);
    mesh->setNormals(normals_);
    mesh->setColors(colors_);
    mesh->setTriangles(std::span<const uint32_t>(tris_));
    mesh->recalculateBounds();
    if (sway > 0.0f) {
        Bounds b = mesh->bounds();
        // Bounds must be computed before they are widened. With a sway of 0.16, a mesh reaching
        // 0.27 to each side gets bounds reaching 0.43.
        b.encapsulate(b.min() - Vec3(sway, 0, 0));
        b.encapsulate(b.max() + Vec3(sway, 0, 0));
        mesh->setBounds(b);
    }
    return mesh;
}

}  // namespace dive
