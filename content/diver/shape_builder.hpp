#pragma once
// Builds one vertex-coloured mesh out of simple solids: ellipsoids, tapered limbs, cylinders, boxes and flat
// outlines with thickness. Every face is wound so that it faces outward (front = clockwise, as the renderer wants).
#include <span>
#include <string>
#include <vector>

#include "platform/render/mesh.hpp"

namespace dive {

class ShapeBuilder {
public:
    // An ellipsoid at `center` with the given radii along x, y and z.
    void ellipsoid(Vec3 center, Vec3 radii, Color color, int rings = 10, int segments = 14);
    // A limb from a to b: a tube whose radius runs from ra to rb, closed by half spheres.
    void limb(Vec3 a, Vec3 b, float ra, float rb, Color color, int segments = 12);
    // A cylinder from a to b; capped ends are flat.
    void cylinder(Vec3 a, Vec3 b, float radius, Color color, bool capped = true, int segments = 14);
    void box(Vec3 center, Vec3 halfSize, Color color);
    // A flat shape: a convex outline in the x-z plane (listed round the edge) at height y, `thickness` thick.
    void slab(std::span<const Vec2> outline, float y, float thickness, Color color);

    int vertexCount() const { return static_cast<int>(positions_.size()); }
    MeshPtr build(std::string name) const;

private:
    uint32_t vertex(Vec3 p, Vec3 n, Color c, Vec2 uv = {});
    // Adds a triangle, turned round if needed so that its front faces along `outward`.
    void triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 outward);
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vec3 outward);
    // A ring of vertices round `axis` through `center`, with normals radial * normal.x + axis * normal.y; returns
    // the first index.
    uint32_t ring(Vec3 center, Vec3 axis, float radius, Vec2 normal, Color color, int segments, float v);

    std::vector<Vec3> positions_, normals_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<uint32_t> triangles_;
};

}  // namespace dive
