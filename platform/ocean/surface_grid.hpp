#pragma once
// The lattice of the visible sea: square, centred under the viewer, evenly fine in the middle and coarser outwards
// so a few thousand vertices reach the horizon. The same offsets serve x and z.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/color.hpp"
#include "platform/math/mat4.hpp"
#include "platform/math/vec.hpp"
#include "platform/ocean/sea_field.hpp"

namespace dive {

struct SurfaceGridSettings {
    int cellsPerSide = 80;       // (cellsPerSide + 1)^2 vertices; even, at least 2
    float innerSpacing = 0.5f;   // metres between vertices around the viewer
    int innerCells = 20;         // cells per side kept at the inner spacing, in the middle
    float halfExtent = 1000.0f;  // metres from the middle to the edge, reached by growing the outer cells

    bool operator==(const SurfaceGridSettings&) const = default;
};

// One frame of the surface: positions and normals in world space (or the ocean object's own, after
// toObjectSpace), foam in the red channel of the colours, and the box around the positions.
struct SurfaceFrame {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uv;
    std::vector<Color> colors;
    Vec3 boundsMin, boundsMax;
    // Carries world positions and normals into the space of an object placed by `toWorld`, whose renderer
    // applies it again (normals by the cofactor rule).
    void toObjectSpace(const Mat4& toWorld);
};

class SurfaceGrid {
public:
    SurfaceGrid() { configure(SurfaceGridSettings{}); }
    void configure(const SurfaceGridSettings& settings);
    const SurfaceGridSettings& settings() const { return settings_; }

    int side() const { return static_cast<int>(offsets_.size()); }  // vertices per side
    int vertexCount() const { return side() * side(); }
    // Distances from the middle, increasing, symmetric about 0; the inner ones whole multiples of the inner spacing.
    std::span<const float> offsets() const { return offsets_; }
    // Grid spacing around each offset (the larger of its two neighbouring cells).
    std::span<const float> cells() const { return cells_; }
    std::span<const uint32_t> triangles() const { return triangles_; }
    float halfExtent() const { return offsets_.back(); }

    // Where the middle goes for a viewer at (x, z): on the inner lattice, so the fine vertices near the viewer keep
    // their world places as it moves instead of sliding over the waves (far out the waves are too long to notice).
    Vec2 centreFor(float x, float z) const { return centreFor(settings_, x, z); }
    static Vec2 centreFor(const SurfaceGridSettings& settings, float x, float z);

    // The sea around `centre`; world y = baseY + verticalScale * wave height. Vertex (row, col) is at
    // row * side() + col, rows along z. Coarse cells read the field's coarser levels, so the far sea shows a calm
    // swell instead of shimmering noise. The bounds come from the field's known ranges, not from the vertices.
    void fill(const SeaField& field, Vec2 centre, float baseY, float verticalScale, SurfaceFrame& out);
    // A still, level sea at height y.
    void fillFlat(Vec2 centre, float y, SurfaceFrame& out) const;

private:
    void fillUv(Vec2 centre, SurfaceFrame& out) const;

    SurfaceGridSettings settings_;
    float spacing_ = 0.5f;
    std::vector<float> offsets_;
    std::vector<float> cells_;
    std::vector<uint32_t> triangles_;
    // fill()'s scratch: each row's and column's place on every level, and its level of detail.
    std::vector<SeaField::AxisSpot> spots_;
    std::vector<float> lods_;
};

}  // namespace dive
