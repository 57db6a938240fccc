#pragma once
// A square grid of seabed heights centred on a point; bilinear height and normal queries.
#include <vector>

#include "content/seabed/seabed_shapes.hpp"
#include "platform/math/vec.hpp"

namespace dive {

struct Heightfield {
    int resolution = 0;  // samples along each side
    float size = 0;      // world units along each side
    Vec3 origin;         // world position of the grid's centre (y is added to every height)
    std::vector<float> heights;  // row-major, z rows of x samples, local heights

    float cell() const { return resolution > 1 ? size / static_cast<float>(resolution - 1) : size; }
    float at(int ix, int iz) const;
    // World height at a world (x, z); clamped at the edges.
    float heightAt(float x, float z) const;
    Vec3 normalAt(float x, float z) const;
    float minHeight() const;
    float maxHeight() const;
};

struct SeabedParams {
    int seed = 1;
    float size = 400.0f;
    int resolution = 161;
    float depth = -34.0f;       // mean seabed height
    float hills = 9.0f;         // height of the rolling dunes and ridges
    float roughness = 1.2f;     // small-scale bumps
    float clearingRadius = 18.0f;  // the flat sand patch under the boat
    float clearingRise = 0.0f;     // how far that patch stands above the mean depth (a sand bank under the boat)
    float shelfRise = 10.0f;    // the bed rises toward one side, so sites have a shallow and a deep end
    // The shape kind and its fields (see seabed_shapes.hpp); each field is read by its own kind only.
    SeabedShape shape = SeabedShape::Dunes;
    float shapeDirection = 0.0f;  // degrees about y from +z toward +x: where the lava flows, the drop-off faces
    float basinRadius = 120.0f;
    float basinRim = 30.0f;
    float ridgeHeight = 8.0f;
    float ridgeSpacing = 45.0f;
    float dropDistance = 60.0f;
    float dropDepth = 90.0f;
    float flatRadius = 80.0f;
};

Heightfield generateSeabed(const SeabedParams& p, Vec3 centre);
// The seabed's height at a point given relative to its centre; defined beyond the square too, where the same
// dunes and ridges go on (the far seabed that the fog hides the end of).
float seabedHeight(const SeabedParams& p, float lx, float lz);

}  // namespace dive
