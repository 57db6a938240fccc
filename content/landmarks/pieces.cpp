/*
 * Puts landmark pieces into the scene and measures the seabed they are to rest on. place makes a
 * child object, gives it its parent's layer and a world pose, then hangs on it the piece's mesh,
 * the one shared material and the collider asked for. The two height functions read the seabed
 * active at the moment of the call, so while none is loaded they only give back the fallback.
 */
#include "content/landmarks/pieces.hpp"

#include <algorithm>

#include "content/seabed/seabed_terrain.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/world.hpp"

namespace dive::landmark {

namespace {
const MaterialPtr& material() {
    // One material for every landmark piece, so the same mesh anywhere batches into one instanced draw. Never
    // destroyed, like the meshes.
    static auto* m = [] {
        auto* p = new MaterialPtr(std::make_shared<Material>("Lit"));
        (*p)->name = "landmark";
        return p;
    }();
    return *m;
}
}  // namespace

SceneObject* place(SceneObject& parent, const Piece& piece, Vec3 position, Quat rotation) {
    SceneObject* o = createObject(piece.name, &parent);
    o->setLayer(parent.layer());
    o->setPositionAndRotation(position, rotation);
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh = piece.mesh;
    r->material = material();
    if (piece.far) r->lods.push_back({piece.far, piece.farDistance});
    else r->drawDistance = piece.farDistance;
    switch (piece.solid) {
        case Solid::None: break;
        case Solid::Box: {
            const Bounds& b = piece.mesh->bounds();
            auto* box = o->addComponent<BoxCollider>();
            box->setCenter(b.center);
            // Extents are half sizes and the collider takes full ones: a mesh from 0 to 4 in x has
            // centre 2 and extent 2, so the box is 4 wide.
            box->setSize(b.extents * 2.0f);
            break;
        }
        case Solid::Mesh: {
            std::vector<int> indices(piece.mesh->triangles().begin(), piece.mesh->triangles().end());
            o->addComponent<MeshCollider>()->setMesh(piece.mesh->positions(), std::move(indices));
            break;
        }
    }
    return o;
}

float groundAt(float x, float z, float fallback) {
    const SeabedTerrain* t = SeabedTerrain::active();
    return t ? t->field().heightAt(x, z) : fallback;
}

float lowestUnder(Vec3 centre, Quat yaw, float halfWidth, float halfLength, float fallback) {
    float lowest = groundAt(centre.x, centre.z, fallback);
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            // Only x and z of the turned corner are used, so centre.y has no effect on the result.
            const Vec3 p = centre + yaw * Vec3{sx * halfWidth, 0, sz * halfLength};
            lowest = std::min(lowest, groundAt(p.x, p.z, fallback));
        }
    return lowest;
}

}  // namespace dive::landmark
