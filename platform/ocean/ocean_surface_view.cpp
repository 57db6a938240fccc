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
        hasTriangles_ = false;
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
    if (!s->enabled()) {
        showFlat();
        return;
    }
    // The worker's arrays go to the mesh as they are; the mesh's old ones go back for the worker to refill.
    SeaResult& sea = s->current();
    if (sea.serial == shownSerial_ || !sea.job.withSurface || sea.surface.positions.empty()) return;
    SurfaceFrame& f = sea.surface;
    if (!hasTriangles_ || !(trianglesFor_ == sea.job.surface)) {
        grid_.configure(sea.job.surface);
        mesh_->setTriangles(grid_.triangles());
        trianglesFor_ = sea.job.surface;
        hasTriangles_ = true;
    }
    mesh_->swapPositions(f.positions);
    mesh_->swapNormals(f.normals);
    mesh_->swapColors(f.colors);
    mesh_->swapUv(f.uv);
    mesh_->setBounds(Bounds::fromMinMax(f.boundsMin, f.boundsMax));
    centre_ = sea.job.centre;
    shownSerial_ = sea.serial;
}

void OceanSurfaceView::showFlat() {
    OceanSurface& s = *source_;
    if (!hasTriangles_ || !(trianglesFor_ == s.surface)) {
        grid_.configure(s.surface);
        mesh_->setTriangles(grid_.triangles());
        trianglesFor_ = s.surface;
        hasTriangles_ = true;
    }
    const Camera* cam = Camera::main();
    const Vec3 viewer = cam ? cam->object().position() : s.object().position();
    centre_ = grid_.centreFor(viewer.x, viewer.z);
    grid_.fillFlat(centre_, 0.0f, flat_);
    flat_.toObjectSpace(object().localToWorld());
    mesh_->setPositions(flat_.positions);
    mesh_->setNormals(flat_.normals);
    mesh_->setColors(flat_.colors);
    mesh_->setUv(flat_.uv);
    mesh_->setBounds(Bounds::fromMinMax(flat_.boundsMin, flat_.boundsMax));
    shownSerial_ = 0;
}

}  // namespace dive
