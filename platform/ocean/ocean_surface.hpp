#pragma once
// The ocean surface service: the process's one sea simulation, the queries floating bodies make of it, and the
// visible sea that follows the main camera.
//
// The sea is a spectrum of wind waves on a square patch that repeats seamlessly (see SeaSimulation), stepped on
// its own thread: at the start of each frame the service takes in the sea its worker finished for the previous
// frame's time and hands over the next request, so the main thread only swaps buffers. Every query in a frame
// answers for `waveTime()`, one frame behind the game clock. In the default `Handover::Exact` the start of the
// frame waits for the request in hand, which makes fixed-step runs repeatable; the window's loop uses
// `Handover::Latest`, which never waits and keeps the last finished sea when the worker falls behind.
//
// Heights are world y: the object's own y plus its vertical scale times the wave height. The sideways
// displacement is the distance along world x that the surface point resting at (x, z) has moved; floating bodies
// subtract it from x before asking for the height there.
//
// The enabled flag is the component's own. While it is off the sea stops (no new steps, no camera writes) and the
// visible surface lies flat at height 0; the queries keep answering for the stopped sea, and callers that honour
// the flag (buoyancy) take the surface as flat at 0 instead.
#include <functional>
#include <memory>

#include "platform/math/color.hpp"
#include "platform/ocean/sea_worker.hpp"
#include "platform/ocean/surface_grid.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class OceanSurfaceView;

class OceanSurface : public Component {
public:
    enum class Handover { Exact, Latest };

    // Scene fields.
    WaveSettings waves;
    SurfaceGridSettings surface;
    Color waterColor = Color(0.05f, 0.30f, 0.40f, 0.75f);
    bool showSurface = true;

    // The live service, or nullptr. Set when the first one is created, cleared when it goes.
    static OceanSurface* instance();
    // Receives the surface height under the main camera: once at the first step with the plain height, then every
    // step with that height times the object's vertical scale. Set by the game's mode switch; whoever sets it must
    // capture a handle (Ref), not a raw pointer, because the service may outlive the setter's scene.
    static inline std::function<void(float)> onCameraWaterHeight;
    static void setHandover(Handover h);
    static Handover handover();

    void created() override;
    void destroyed() override;
    void visit(Fields& f) override;

    // True once the first stepped sea has arrived. Until then every height is the object's own (a flat sea).
    bool buoyancyReady() const { return ready_; }
    // Scale of the sideways motion applied (0: the surface only moves up and down).
    float choppinessScale() const;
    // Wind over the water in metres per second, (x, z).
    Vec2 wind() const;

    // Nearest-sample answers (the sea at the nearest sample of the patch).
    float sidewaysDisplacement(float x, float z) const;
    float waterHeight(float x, float z);
    // Smooth answers (bilinear between the four samples around).
    float smoothSidewaysDisplacement(float x, float z) const;
    float smoothWaterHeight(float x, float z);
    // For the place of the most recent waterHeight() / smoothWaterHeight() (or smoothDisplacedWaterHeight()) call
    // made by anyone: callers ask for the height first and then for the motion there.
    float quickSidewaysDisplacement() const;
    float smoothQuickSidewaysDisplacement() const;
    // Height of the moved surface right over (x, z): the sideways motion undone first.
    float smoothDisplacedWaterHeight(float x, float z);

    // The sea the queries read: its samples and the game time they are for.
    const SeaField& field() const { return front_->field; }
    double waveTime() const { return front_->field.time; }
    // The object's height and vertical scale that turn wave heights into world y.
    float baseHeight() const;
    float verticalScale() const;
    float toWorldHeight(float waveHeight) const { return baseHeight() + verticalScale() * waveHeight; }

    // The start of a frame (called by the ocean's engine system): takes in the finished sea, writes the camera's
    // height, hands over the request for the frame's time.
    void beginFrame();
    // Waits for the request in hand and takes it in (tools and tests; the frame start does this in Exact mode).
    void finishPending();
    // A step is in hand on the worker.
    bool stepping() const { return worker_ && worker_->busy(); }
    // The latest finished sea, including its visible surface; its serial changes with each new one.
    const SeaResult& current() const { return *front_; }
    // The view takes the finished surface's arrays from here (and leaves its old ones in their place).
    SeaResult& current() { return *front_; }
    OceanSurfaceView* view() const;

private:
    void request(double t);
    void takeIn(bool wait);
    void writeCameraHeight(bool first);

    std::unique_ptr<SeaWorker> worker_;
    std::unique_ptr<SeaResult> front_ = std::make_unique<SeaResult>();
    bool ready_ = false;
    bool requested_ = false;
    bool settingsWarned_ = false;
    float quickX_ = 0, quickZ_ = 0;
    float smoothX_ = 0, smoothZ_ = 0;
    Ref<OceanSurfaceView> view_;
};

}  // namespace dive
