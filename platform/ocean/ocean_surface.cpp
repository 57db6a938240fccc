#include "platform/ocean/ocean_surface.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/log/log.hpp"
#include "platform/ocean/ocean_surface_view.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"
#include "platform/time/time.hpp"

namespace dive {

REEFDIVE_COMPONENT(OceanSurface);

namespace {

Ref<OceanSurface>& liveInstance() {
    static Ref<OceanSurface> r;
    return r;
}

// Every sea of the world, in creation order: the frame start steps each of them.
std::vector<OceanSurface*>& seas() {
    static std::vector<OceanSurface*> list;
    return list;
}

OceanSurface::Handover& handoverMode() {
    static OceanSurface::Handover h = OceanSurface::Handover::Exact;
    return h;
}

class OceanSystem final : public EngineSystem {
public:
    // Before the physics steps, so that every body in the frame meets the same sea.
    int order() const override { return -50; }
    const char* name() const override { return "ocean"; }
    void beginFrame() override {
        // Copied: a sea may go while another steps (nothing does today, but the list is not ours to trust).
        const std::vector<OceanSurface*> list = seas();
        for (OceanSurface* s : list)
            if (std::find(seas().begin(), seas().end(), s) != seas().end()) s->beginFrame();
    }
};

void ensureSystem() {
    if (!Engine::get().system<OceanSystem>()) Engine::get().addSystem(std::make_shared<OceanSystem>());
}

Vec3 viewerPosition(const OceanSurface& s) {
    const Camera* cam = Camera::main();
    return cam ? cam->object().position() : s.object().position();
}

}  // namespace

OceanSurface* OceanSurface::instance() { return liveInstance().get(); }
void OceanSurface::setHandover(Handover h) { handoverMode() = h; }
OceanSurface::Handover OceanSurface::handover() { return handoverMode(); }

void OceanSurface::visit(Fields& f) {
    waves.visit(f);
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
    seas().push_back(this);
    ensureSystem();
    worker_ = std::make_unique<SeaWorker>();

    // A copied ocean object brings its surface child along; use it rather than growing a second one.
    OceanSurfaceView* v = nullptr;
    for (SceneObject* child : object().children())
        if ((v = child->getComponent<OceanSurfaceView>())) break;
    if (!v) {
        SceneObject* child = createObject("Sea surface", &object());
        child->setLayer(object().layer());
        v = child->addComponent<OceanSurfaceView>();
    }
    view_.reset(v);
    v->bind(this);
}

void OceanSurface::destroyed() {
    if (instance() == this) liveInstance().reset();
    std::erase(seas(), this);
    // Joins the thread once the request in hand is done. The surface child goes with the object; if only this
    // component goes, the view notices and removes itself.
    worker_.reset();
}

// Both read the scene fields as the next step will use them (not the sea in hand, which is a frame older).
Vec2 OceanSurface::wind() const {
    const float speed = std::isfinite(waves.windSpeed) ? std::max(0.0f, waves.windSpeed) : 0.0f;
    const float a = std::isfinite(waves.windDirection) ? waves.windDirection * kDeg2Rad : 0.0f;
    return Vec2(std::cos(a), std::sin(a)) * speed;
}

float OceanSurface::choppinessScale() const {
    return std::isfinite(waves.choppiness) ? std::max(0.0f, waves.choppiness) : 0.0f;
}

void OceanSurface::request(double t) {
    if (!worker_) return;
    SeaJob job;
    std::string problem;
    job.settings = sanitized(waves, &problem);
    if (!problem.empty() && !settingsWarned_) {
        logWarning("ocean surface on '", object().path(), "': ", problem);
        settingsWarned_ = true;
    }
    job.time = t;
    OceanSurfaceView* v = view_.get();
    if (v && showSurface) {
        job.withSurface = true;
        job.surface = surface;
        const Vec3 viewer = viewerPosition(*this);
        job.centre = SurfaceGrid::centreFor(surface, viewer.x, viewer.z);
        job.baseY = baseHeight();
        job.verticalScale = verticalScale();
        job.toWorld = v->object().localToWorld();
    }
    if (worker_->post(job)) requested_ = true;
}

void OceanSurface::takeIn(bool wait) {
    if (!worker_ || !worker_->collect(front_, wait)) return;
    const bool first = !ready_;
    ready_ = true;
    if (first) writeCameraHeight(true);
}

void OceanSurface::beginFrame() {
    if (!enabled() || !object().activeInTree() || !worker_) return;
    const bool wasReady = ready_;
    // The very first sea is asked for here rather than at creation, so that it has the settings the scene (or
    // whoever made the service) gave it.
    if (!requested_) request(TimeState::get().time);
    takeIn(handover() == Handover::Exact);
    if (wasReady) writeCameraHeight(false);
    const TimeState& ts = TimeState::get();
    // The frame's own time: the clock moves on by the frame's duration after the physics steps.
    if (!worker_->busy()) request(ts.time + ts.frameSeconds);
}

void OceanSurface::finishPending() { takeIn(true); }

void OceanSurface::writeCameraHeight(bool first) {
    if (instance() != this || !onCameraWaterHeight) return;
    const Camera* cam = Camera::main();
    if (!cam) return;
    const Vec3 p = cam->object().position();
    // The service's own look does not count as anyone's query: it leaves the quick places alone.
    const float h = toWorldHeight(front_->field.displacedHeight(p.x, p.z));
    // Copied first: the receiver may replace the hook from inside the call.
    auto hook = onCameraWaterHeight;
    hook(first ? h : h * verticalScale());
}

float OceanSurface::baseHeight() const { return object().position().y; }
float OceanSurface::verticalScale() const { return object().worldScale().y; }

float OceanSurface::sidewaysDisplacement(float x, float z) const { return front_->field.nearest(x, z).dispX; }

float OceanSurface::waterHeight(float x, float z) {
    quickX_ = x;
    quickZ_ = z;
    return toWorldHeight(front_->field.nearest(x, z).height);
}

float OceanSurface::smoothSidewaysDisplacement(float x, float z) const { return front_->field.smooth(x, z).dispX; }

float OceanSurface::smoothWaterHeight(float x, float z) {
    smoothX_ = x;
    smoothZ_ = z;
    return toWorldHeight(front_->field.smooth(x, z).height);
}

float OceanSurface::quickSidewaysDisplacement() const { return front_->field.nearest(quickX_, quickZ_).dispX; }

float OceanSurface::smoothQuickSidewaysDisplacement() const {
    return front_->field.smooth(smoothX_, smoothZ_).dispX;
}

float OceanSurface::smoothDisplacedWaterHeight(float x, float z) {
    smoothX_ = x;
    smoothZ_ = z;
    return toWorldHeight(front_->field.displacedHeight(x, z));
}

OceanSurfaceView* OceanSurface::view() const { return view_.get(); }

}  // namespace dive
