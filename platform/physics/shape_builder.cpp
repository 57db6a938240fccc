// Bullet shapes from collider descriptions. Scale is baked into the shape so that compounds and rays stay
// simple.
#include <algorithm>
#include <cmath>

#include "platform/log/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/internal/physics_world.hpp"

namespace dive::physics_detail {
namespace {

// Lower limit for scaled box half extents and for sphere and capsule radii, so a zero size or a
// zero scale still builds a shape with some thickness. A box of size 0 ends up 0.0002 wide.
constexpr float kMinExtent = 1e-4f;

bool finiteVec(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Negative sizes are a typo more often than a wish for a mirror: use the magnitude and say so.
float nonNegative(const Collider& c, const char* field, float v) {
    if (v < 0.0f) {
        logWarning(describe(c), ": ", field, " ", v, " is negative; using ", -v);
        return -v;
    }
    return v;
}

bool buildTerrain(ColliderEntry& e, const Collider& c, const ShapeDesc& d, Vec3 scale, Vec3 s) {
    const std::vector<float>* heights = d.heights;
    size_t want = static_cast<size_t>(std::max(d.countX, 0)) * static_cast<size_t>(std::max(d.countZ, 0));
    if (d.countX < 2 || d.countZ < 2) {
        logError(describe(c), ": the height grid must be at least 2 x 2; it is ", d.countX, " x ", d.countZ);
        return false;
    }
    if (!heights || heights->size() != want) {
        logError(describe(c), ": ", d.countX, " x ", d.countZ, " grid needs ", want, " heights; it has ",
                 heights ? heights->size() : 0);
        return false;
    }
    if (!(d.size.x > 0.0f) || !(d.size.z > 0.0f) || !std::isfinite(d.size.x) || !std::isfinite(d.size.z)) {
        logError(describe(c), ": sizeX and sizeZ must be above 0; they are ", d.size.x, " and ", d.size.z);
        return false;
    }
    float lo = INFINITY, hi = -INFINITY;
    for (size_t i = 0; i < heights->size(); ++i) {
        float h = (*heights)[i];
        if (!std::isfinite(h)) {
            logError(describe(c), ": height ", i, " (x ", i % static_cast<size_t>(d.countX), ", z ",
                     i / static_cast<size_t>(d.countX), ") is not a finite number");
            return false;
        }
        lo = std::min(lo, h);
        hi = std::max(hi, h);
    }
    // Bullet keeps a pointer to the heights instead of copying them, so the entry holds its own
    // copy. It must not be resized or freed while the shape exists.
    e.heights = *heights;
    // Cells are cut from (x, z) to (x + 1, z + 1), as the seabed mesh is drawn. Bullet cuts the other way
    // unless told to flip, and the flipped cells come out wound face-down (its winding switch does not reach
    // ray casts), so the queries decide which side is the front themselves.
    auto shape =
        std::make_unique<btHeightfieldTerrainShape>(d.countX, d.countZ, e.heights.data(), lo, hi, 1, true);
    e.facesDown = true;
    // A row of countX points spans countX - 1 cells: 51 points over a sizeX of 100 give cells 2
    // wide before the object's scale.
    shape->setLocalScaling(
        btVector3(d.size.x / float(d.countX - 1) * s.x, s.y, d.size.z / float(d.countZ - 1) * s.z));
    // The coral field casts tens of thousands of rays at the seabed while a dive loads.
    shape->buildAccelerator();
    // Bullet centres the grid on its bounds; our grid starts at its origin corner.
    Vec3 mid = d.center + Vec3{d.size.x * 0.5f, (lo + hi) * 0.5f, d.size.z * 0.5f};
    // With the origin at zero, a 100 x 100 grid and heights from -10 to -2, mid is (50, -6, 50),
    // which puts the lowest point back at y = -10.
    e.offset.setOrigin(toBt(Vec3::scale(mid, scale)));
    e.shape = std::move(shape);
    e.concave = true;
    return true;
}

// Scale goes straight into the vertices with its sign, so the offset stays at identity and a
// negative axis mirrors the mesh.
bool buildMesh(ColliderEntry& e, const Collider& c, const ShapeDesc& d, Vec3 scale) {
    const std::vector<Vec3>* verts = d.vertices;
    const std::vector<int>* idx = d.indices;
    if (!verts || !idx || idx->empty() || verts->empty()) {
        logError(describe(c), ": the mesh has no triangles");
        return false;
    }
    if (idx->size() % 3 != 0) {
        logError(describe(c), ": ", idx->size(),
                 " indices do not make whole triangles (need a multiple of 3)");
        return false;
    }
    // Bullet reads vertices through these indices, so each one is checked before anything is
    // handed over. With 4 vertices, both -1 and 4 are refused.
    for (size_t i = 0; i < idx->size(); ++i) {
        int v = (*idx)[i];
        if (v < 0 || static_cast<size_t>(v) >= verts->size()) {
            logError(describe(c), ": index ", i, " (triangle ", i / 3, ") is ", v, " but the mesh has ",
                     verts->size(), " vertices");
            return false;
        }
    }
    e.meshVertices.clear();
    e.meshVertices.reserve(verts->size() * 3);
    for (size_t i = 0; i < verts->size(); ++i) {
        Vec3 p = Vec3::scale((*verts)[i], scale);
        // Tested after scaling, which also catches a finite vertex that overflows once multiplied.
        if (!finiteVec(p)) {
            logError(describe(c), ": vertex ", i, " is not finite");
            return false;
        }
        e.meshVertices.insert(e.meshVertices.end(), {p.x, p.y, p.z});
    }
    e.meshIndices = *idx;
    // This object stores raw pointers into meshIndices and meshVertices, and the shape in turn
    // points at it, so both vectors must be full by now and stay untouched while the shape lives.
    // The strides are three ints per triangle and three floats per vertex.
    e.meshArrays = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(e.meshIndices.size() / 3), e.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
        static_cast<int>(verts->size()), e.meshVertices.data(), 3 * static_cast<int>(sizeof(float)));
    // The two flags ask for quantized bounds and for the triangle tree to be built right away.
    e.shape = std::make_unique<btBvhTriangleMeshShape>(e.meshArrays.get(), true, true);
    e.concave = true;
    return true;
}

}  // namespace

// Rebuilds the entry in place from the collider's current description. On failure it returns false
// with no shape and shapeValid false, having logged the reason.
bool buildShape(ColliderEntry& e, const Collider& c, Vec3 scale) {
    // The order matters: the shape points at the mesh arrays or the heights, and the arrays point
    // into the vertex and index buffers, so each user goes before what it uses.
    e.shape.reset();
    e.meshArrays.reset();
    e.heights.clear();
    e.meshVertices.clear();
    e.meshIndices.clear();
    e.offset.setIdentity();
    e.concave = false;
    e.facesDown = false;
    e.volume = 0.0f;
    e.builtScale = scale;
    e.trigger = c.isTrigger();
    // Cleared even if the build fails below. Together with builtScale this lets syncFromScene
    // leave an invalid shape alone until its collider changes or its object's scale differs.
    e.shapeDirty = false;
    e.shapeValid = false;

    ShapeDesc d = c.shapeDesc();
    // NaN has to be stopped here, because NaN < 0 is false and nonNegative would pass it on.
    if (!finiteVec(scale) || !finiteVec(d.center) || !finiteVec(d.size) || !std::isfinite(d.radius) ||
        !std::isfinite(d.height)) {
        logError(describe(c), ": its size, centre or its object's scale is not a finite number");
        return false;
    }
    // Magnitudes size the shape while the signed scale moves its centre. With scale x = -2, a box
    // 1 wide centred at x = 3 becomes 2 wide, centred at -6.
    Vec3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    bool ok = true;
    switch (d.kind) {
        case ShapeKind::Box: {
            Vec3 size{nonNegative(c, "size.x", d.size.x), nonNegative(c, "size.y", d.size.y),
                      nonNegative(c, "size.z", d.size.z)};
            Vec3 half = Vec3::scale(size, s) * 0.5f;
            half = Vec3::max(half, Vec3{kMinExtent, kMinExtent, kMinExtent});
            e.shape = std::make_unique<btBoxShape>(toBt(half));
            // The half extents multiply to an eighth of the box. Terrain and meshes leave the
            // volume at 0.
            e.volume = 8.0f * half.x * half.y * half.z;
            e.offset.setOrigin(toBt(Vec3::scale(d.center, scale)));
            break;
        }
        case ShapeKind::Sphere: {
            // A Bullet sphere cannot be stretched, so the largest axis wins: radius 0.5 under
            // scale (1, 2, 3) becomes 1.5.
            float r = std::max(nonNegative(c, "radius", d.radius) * std::max({s.x, s.y, s.z}), kMinExtent);
            e.shape = std::make_unique<btSphereShape>(r);
            e.volume = 4.0f / 3.0f * kPi * r * r * r;
            e.offset.setOrigin(toBt(Vec3::scale(d.center, scale)));
            break;
        }
        case ShapeKind::Capsule: {
            int axis = std::clamp(d.axis, 0, 2);
            // The two axes other than the capsule's own: for axis 1 these are 2 and 0, and the
            // larger scale widens the radius.
            float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            float r = std::max(nonNegative(c, "radius", d.radius) * across, kMinExtent);
            float h = nonNegative(c, "height", d.height) * s[axis];
            // Bullet measures the straight part only; a capsule shorter than its width is a sphere.
            float straight = std::max(h - 2.0f * r, 0.0f);
            // Radius 0.5 and height 2 leave a straight part of 1; height 0.8 would give -0.2,
            // which is cut to 0.
            if (axis == 0)
                e.shape = std::make_unique<btCapsuleShapeX>(r, straight);
            else if (axis == 1)
                e.shape = std::make_unique<btCapsuleShape>(r, straight);
            else
                e.shape = std::make_unique<btCapsuleShapeZ>(r, straight);
            e.volume = kPi * r * r * straight + 4.0f / 3.0f * kPi * r * r * r;
            e.offset.setOrigin(toBt(Vec3::scale(d.center, scale)));
            break;
        }
        case ShapeKind::Terrain:
            ok = buildTerrain(e, c, d, scale, s);
            break;
        case ShapeKind::Mesh:
            ok = buildMesh(e, c, d, scale);
            break;
    }
    if (!ok) {
        e.shape.reset();
        e.meshArrays.reset();
        return false;
    }
    // The shape points back at its entry, so the entry must keep its address while the shape is in
    // use.
    e.shape->setUserPointer(&e);
    e.shapeValid = true;
    return true;
}

}  // namespace dive::physics_detail
