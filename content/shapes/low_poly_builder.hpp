#pragma once
// Builds one low-poly, vertex-coloured mesh (corals, the chest, treasures) out of tubes, lathed shells, boxes and
// ribbons. Every face is wound so that it faces outward (front = clockwise, as the renderer wants); ribbons are
// single sheets and need a material that draws both sides.
#include <span>
#include <string>
#include <vector>

#include "platform/math/quat.hpp"
#include "platform/render/mesh.hpp"

namespace dive {

class LowPolyBuilder {
public:
    uint32_t vertex(Vec3 p, Vec3 n, Color c, Vec2 uv = {});
    // A triangle turned round if needed so that its front faces along `outward`.
    void triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 outward);
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vec3 outward);

    // A tube along `path` (at least two points) with a radius per point and `sides` faces round. The colour runs
    // from `from` at the first point to `to` at the last. With `capTip`
    // the last ring closes in a point a little beyond the path's end; the first ring stays open (it sits in the
    // seabed or in a parent branch).
    void tube(std::span<const Vec3> path, std::span<const float> radii, int sides, Color from, Color to,
              bool capTip = true);
    // A surface of revolution about the y axis through `base`: profile points (radius, height) from the bottom up,
    // `sides` faces round; radius 0 closes a pole. `ridges` ribs and `ridgeDepth` (a share of the radius) flute it.
    // Colours follow the profile, one per point. Normals face away from the axis where the profile climbs.
    void lathe(Vec3 base, std::span<const Vec2> profile, std::span<const Color> colors, int sides, int ridges = 0,
               float ridgeDepth = 0.0f, float twist = 0.0f);
    // A box with flat-shaded faces, turned by `q` about its centre.
    void box(Vec3 center, Vec3 halfSize, Color color, Quat q = Quat::identity());
    // A flat ribbon along `path`, `widths` across, lying across `side` at each point (a single sheet).
    void ribbon(std::span<const Vec3> path, std::span<const float> widths, Vec3 side, Color from, Color to);

    // Turns the vertices added since `firstVertex` by q about `pivot` and then moves them by `offset`.
    void transformSince(uint32_t firstVertex, Vec3 pivot, Quat q, Vec3 offset = {});

    Vec3 position(uint32_t vertex) const { return positions_[vertex]; }
    int vertexCount() const { return static_cast<int>(positions_.size()); }
    int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }
    // A map over a dome round `centre` with the given half-extents: the distance from the uv square's middle
    // grows with the angle down from the top, so a pattern keeps its size down the dome's steep sides (a
    // top-down map squeezes them into the rim and smears it down them).
    void domeUv(Vec3 centre, Vec3 extent);
    MeshPtr build(std::string name) const;

private:
    std::vector<Vec3> positions_, normals_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<uint32_t> triangles_;
};

// Two directions at right angles to `axis` and to each other.
void perpendicularBasis(Vec3 axis, Vec3& u, Vec3& w);

}  // namespace dive
