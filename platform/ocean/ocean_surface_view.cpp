#include "platform/ocean/ocean_surface_view.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ocean/ocean_surface.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/world.hpp"

namespace dive {

REEFDIVE_COMPONENT(OceanSurfaceView);

namespace {

// How strongly the shader's fine ripples bend the light, from the wind that raises them.
float rippleScale(float windSpeed) { return std::clamp(windSpeed / 5.0f, 0.2f, 2.0f); }

bool isIdentity(const Mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (m.m[c][r] != (c == r ? 1.0f : 0.0f)) return false;
    return true;
}

float determinant3(const Mat4& m) {
    const Vec3 c0{m.m[0][0], m.m[0][1], m.m[0][2]}, c1{m.m[1][0], m.m[1][1], m.m[1][2]},
        c2{m.m[2][0], m.m[2][1], m.m[2][2]};
    return Vec3::dot(Vec3::cross(c0, c1), c2);
}

}  // namespace

void OceanSurfaceView::bind(OceanSurface* source) {
    source_.reset(source);
    ensureRenderer();
    rebuild();
}

void OceanSurfaceView::afterUpdate() { rebuild(); }

void OceanSurfaceView::ensureRenderer() {
    MeshRenderer* r = renderer_.get();
    if (!r) r = getComponent<MeshRenderer>();
    if (!r) r = object().addComponent<MeshRenderer>();
    renderer_.reset(r);
    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>("Sea surface");
        mesh_->markDynamic();
        topologyChanged_ = true;
    }
    if (!material_) {
        material_ = std::make_shared<Material>("Water");
        material_->name = "Sea";
        // The sea fades into the fog at the horizon like everything else.
        material_->setFloat("_Fog", 1.0f);
    }
    r->mesh = mesh_;
    r->material = material_;
    r->castShadows = false;
}

void OceanSurfaceView::syncMaterial() {
    const OceanSurface& s = *source_;
    if (material_->color() != s.waterColor) material_->setColor(s.waterColor);
    const float ripple = rippleScale(s.waves.windSpeed);
    if (material_->getFloat("_WaveScale", -1.0f) != ripple) material_->setFloat("_WaveScale", ripple);
}

void OceanSurfaceView::rebuild() {
    OceanSurface* s = source_.get();
    if (!s) {
        // The service went without its object: nothing left to show.
        if (MeshRenderer* r = renderer_.get()) r->setEnabled(false);
        if (!destroyPending() && !object().destroyPending()) destroy(&object());
        return;
    }
    ensureRenderer();
    MeshRenderer& r = *renderer_;
    // A squashed object (zero height scale) would need a singular inverse; show nothing rather than garbage.
    const bool drawable = s->showSurface && std::fabs(determinant3(object().localToWorld())) > 1e-12f;
    if (r.enabled() != drawable) r.setEnabled(drawable);
    if (!drawable) return;
    syncMaterial();

    if (!(grid_.settings() == s->surface)) {
        grid_.configure(s->surface);
        topologyChanged_ = true;
    }
    const Camera* cam = Camera::main();
    const Vec3 viewer = cam ? cam->object().position() : s->object().position();
    centre_ = grid_.centreFor(viewer.x, viewer.z);
    if (s->enabled())
        grid_.fill(s->model(), s->waveTime(), centre_, s->baseHeight(), s->verticalScale(), frame_);
    else
        grid_.fillFlat(centre_, 0.0f, frame_);
    upload();
}

void OceanSurfaceView::upload() {
    const Mat4& toWorld = object().localToWorld();
    if (isIdentity(toWorld)) {
        // The usual case: an ocean object at the origin, unscaled.
        mesh_->setPositions(frame_.positions);
        mesh_->setNormals(frame_.normals);
    } else {
        toObjectSpace(toWorld);
        mesh_->setPositions(localPositions_);
        mesh_->setNormals(localNormals_);
    }
    mesh_->setUv(frame_.uv);
    if (topologyChanged_) {
        mesh_->setTriangles(grid_.triangles());
        topologyChanged_ = false;
    }
    mesh_->recalculateBounds();
}

// The renderer applies this object's transform: hand it positions in the object's own space, and normals that its
// normal rule (the cofactor of the transform) carries back to the world ones.
void OceanSurfaceView::toObjectSpace(const Mat4& toWorld) {
    const Mat4 toLocal = toWorld.inverse();
    const size_t n = frame_.positions.size();
    localPositions_.resize(n);
    localNormals_.resize(n);
    const Vec3 c0{toWorld.m[0][0], toWorld.m[0][1], toWorld.m[0][2]};
    const Vec3 c1{toWorld.m[1][0], toWorld.m[1][1], toWorld.m[1][2]};
    const Vec3 c2{toWorld.m[2][0], toWorld.m[2][1], toWorld.m[2][2]};
    for (size_t i = 0; i < n; ++i) {
        localPositions_[i] = toLocal.transformPoint(frame_.positions[i]);
        const Vec3 w = frame_.normals[i];
        const Vec3 l = Vec3(Vec3::dot(c0, w), Vec3::dot(c1, w), Vec3::dot(c2, w)).normalized();
        localNormals_[i] = l == Vec3{} ? Vec3::up() : l;
    }
}

}  // namespace dive
