#include "platform/ocean/ocean_surface.hpp"

#include "platform/log/log.hpp"
#include "platform/ocean/ocean_surface_view.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/time.hpp"

namespace dive {

REEFDIVE_COMPONENT(OceanSurface);

namespace {

Ref<OceanSurface>& liveInstance() {
    static Ref<OceanSurface> r;
    return r;
}

}  // namespace

OceanSurface* OceanSurface::instance() { return liveInstance().get(); }

void OceanSurface::visit(Fields& f) {
    waves.visit(f);
    f("fieldResolution", fieldResolution);
    f("fieldSpacing", fieldSpacing);
    f("surfaceCells", surface.cellsPerSide);
    f("surfaceInnerSpacing", surface.innerSpacing);
    f("surfaceInnerCells", surface.innerCells);
    f("surfaceExtent", surface.halfExtent);
    f("waterColor", waterColor);
    f("showSurface", showSurface);
}

void OceanSurface::created() {
    if (OceanSurface* other = instance(); other && other != this) {
        // Two seas would disagree about the water under every boat; the first one stays the service.
        logWarning("ocean surface on '", object().path(), "': another one already runs on '", other->object().path(),
                   "'; this one answers only direct references");
    } else {
        liveInstance().reset(this);
    }
    applySettings();
    sea_.setTime(TimeState::get().time);

    // A copied ocean object brings its surface child along; use it rather than growing a second one.
    OceanSurfaceView* v = nullptr;
    for (SceneObject* child : object().children())
        if ((v = child->getComponent<OceanSurfaceView>())) break;
    if (!v) {
        SceneObject* child = createObject("Sea surface", &object());
        child->setLayer(object().layer());
        v = child->addComponent<OceanSurfaceView>();
    }
    v->bind(this);
    view_.reset(v);
}

void OceanSurface::destroyed() {
    if (instance() == this) liveInstance().reset();
    // The surface child goes with the object; if only this component goes, the view notices and removes itself.
}

void OceanSurface::applySettings() {
    sea_.setSettings(waves);
    sea_.configureField(fieldResolution, fieldSpacing);
}

void OceanSurface::stepTo(double t, float centreX, float centreZ) {
    applySettings();
    sea_.step(t, centreX, centreZ);
}

void OceanSurface::update() {
    // The field sits under the camera, where boats and the diver are; farther queries fall back to the model.
    const Camera* cam = Camera::main();
    const Vec3 centre = cam ? cam->object().position() : object().position();
    stepTo(TimeState::get().time, centre.x, centre.z);
    const bool first = !ready_;
    ready_ = true;
    writeCameraHeight(first);
}

void OceanSurface::writeCameraHeight(bool first) {
    if (instance() != this || !onCameraWaterHeight) return;
    const Camera* cam = Camera::main();
    if (!cam) return;
    const Vec3 p = cam->object().position();
    // The service's own look does not count as anyone's query: it leaves the quick places alone.
    const float h = toWorldHeight(sea_.smoothDisplacedHeight(p.x, p.z));
    // Copied first: the receiver may replace the hook from inside the call.
    auto hook = onCameraWaterHeight;
    hook(first ? h : h * verticalScale());
}

float OceanSurface::baseHeight() const { return object().position().y; }
float OceanSurface::verticalScale() const { return object().worldScale().y; }

float OceanSurface::sidewaysDisplacement(float x, float z) const { return sea_.nearest(x, z).dispX; }

float OceanSurface::waterHeight(float x, float z) {
    quickX_ = x;
    quickZ_ = z;
    return toWorldHeight(sea_.nearest(x, z).height);
}

float OceanSurface::smoothSidewaysDisplacement(float x, float z) const { return sea_.smooth(x, z).dispX; }

float OceanSurface::smoothWaterHeight(float x, float z) {
    smoothX_ = x;
    smoothZ_ = z;
    return toWorldHeight(sea_.smooth(x, z).height);
}

float OceanSurface::quickSidewaysDisplacement() const { return sea_.nearest(quickX_, quickZ_).dispX; }

float OceanSurface::smoothQuickSidewaysDisplacement() const { return sea_.smooth(smoothX_, smoothZ_).dispX; }

float OceanSurface::smoothDisplacedWaterHeight(float x, float z) {
    smoothX_ = x;
    smoothZ_ = z;
    return toWorldHeight(sea_.smoothDisplacedHeight(x, z));
}

float OceanSurface::exactWaterHeight(float x, float z) const { return toWorldHeight(sea_.exact(x, z).height); }

OceanSurfaceView* OceanSurface::view() const { return view_.get(); }

}  // namespace dive
