#pragma once
// Builds the large animals' meshes out of a few pieces: a body lofted through elliptical sections from snout to
// tail, low ellipsoids (heads, a hammer), and fins as flat single sheets (drawn from both sides). Vertex colours
// carry the countershading: a back colour above, a belly colour below, blended round each section.
#include <span>
#include <string>
#include <vector>

#include "platform/math/quat.hpp"
#include "platform/render/mesh.hpp"

namespace dive {

struct BodySection {
    float z = 0.0f;          // along the body, snout toward +z
    float halfWidth = 0.1f;  // across (x)
    float halfHeight = 0.1f;  // above the centre line
    float halfDepth = -1.0f;  // below it; < 0: the same as halfHeight
    float centreY = 0.0f;
    Color back{0.3f, 0.3f, 0.3f, 1};
    Color belly{0.9f, 0.9f, 0.9f, 1};
};

class AnimalBuilder {
public:
    // A closed body through the sections (front first), `sides` vertices round each, capped by a point in front
    // of the first section and one behind the last. 2 * sides * sections triangles.
    void body(std::span<const BodySection> sections, int sides, Vec3 front, Vec3 rear);
    // A low ellipsoid, back colour above and belly colour below. 2 * segments * (rings - 1) triangles.
    void ellipsoid(Vec3 centre, Vec3 radii, Color back, Color belly, int rings, int segments);
    // A flat sheet: a fan from the first point round a star-shaped outline; colours per point (one colour: all).
    void sheet(std::span<const Vec3> outline, std::span<const Color> colors);
    // Two sheets mirrored across x = 0 (the outline given for the +x side).
    void sheetPair(std::span<const Vec3> outline, std::span<const Color> colors);
    // A thin cone from a ring at `base` (radius r, `sides` round) to a point.
    void spike(Vec3 base, Vec3 tip, float radius, Color color, int sides);
    // Turns everything built so far (positions and normals).
    void rotateAll(Quat q);

    int triangleCount() const { return static_cast<int>(tris_.size() / 3); }
    // `sway` widens the bounds sideways (local x) for a body wave that bends the mesh past its resting outline.
    MeshPtr build(std::string name, float sway = 0.0f) const;

private:
    uint32_t vertex(Vec3 p, Vec3 n, Color c);
    void tri(uint32_t a, uint32_t b, uint32_t c, Vec3 outward);

    std::vector<Vec3> positions_, normals_;
    std::vector<Color> colors_;
    std::vector<uint32_t> tris_;
};

Color mixColor(Color a, Color b, float t);

}  // namespace dive
