#pragma once
// The ocean surface service: the process's one sea simulation, the queries floating bodies make of it, and the
// visible sea that follows the main camera.
//
// Heights are world y: the object's own y plus its vertical scale times the wave height. The sideways displacement
// is the distance along world x that the surface point resting at (x, z) has moved; floating bodies subtract it
// from x before asking for the height there. Answers hold for `waveTime()`, the game time of the last step.
//
// The enabled flag is the component's own. While it is off the sea stops (no new field, no camera writes) and the
// visible surface lies flat at height 0; the queries keep answering for the stopped sea, and callers that honour
// the flag (buoyancy) take the surface as flat at 0 instead.
#include <functional>

#include "platform/math/color.hpp"
#include "platform/ocean/sea_state.hpp"
#include "platform/ocean/surface_grid.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class OceanSurfaceView;

class OceanSurface : public Component {
public:
    // Scene fields.
    WaveSettings waves;
    int fieldResolution = 128;  // nodes per side of the per-frame height field around the camera
    float fieldSpacing = 0.5f;  // metres between its nodes
    SurfaceGridSettings surface;
    Color waterColor = Color(0.05f, 0.30f, 0.40f, 0.75f);
    bool showSurface = true;

    // The live service, or nullptr. Set when the first one is created, cleared when it goes.
    static OceanSurface* instance();
    // Receives the surface height under the main camera: once at the first step with the plain height, then every
    // step with that height times the object's vertical scale. Set by the game's mode switch; whoever sets it must
    // capture a handle (Ref), not a raw pointer, because the service may outlive the setter's scene.
    static inline std::function<void(float)> onCameraWaterHeight;

    void created() override;
    void update() override;
    void destroyed() override;
    void visit(Fields& f) override;

    // True from the first step on: the service has sampled its first field.
    bool buoyancyReady() const { return ready_; }
    // Scale of the sideways motion actually applied (0: the surface only moves up and down).
    float choppinessScale() const { return sea_.model().appliedChoppiness(); }
    // Wind over the water in metres per second, (x, z).
    Vec2 wind() const { return sea_.model().wind(); }

    // Nearest-sample answers (the sea at the nearest field node).
    float sidewaysDisplacement(float x, float z) const;
    float waterHeight(float x, float z);
    // Smooth answers (bilinear in the field, exact outside it).
    float smoothSidewaysDisplacement(float x, float z) const;
    float smoothWaterHeight(float x, float z);
    // For the place of the most recent waterHeight() / smoothWaterHeight() (or smoothDisplacedWaterHeight()) call
    // made by anyone: callers ask for the height first and then for the motion there.
    float quickSidewaysDisplacement() const;
    float smoothQuickSidewaysDisplacement() const;
    // Height of the moved surface right over (x, z): the sideways motion undone first.
    float smoothDisplacedWaterHeight(float x, float z);

    // Exact reading for tools and tests: the model, its time and the world height of its analytic answer.
    double waveTime() const { return sea_.time(); }
    const WaveModel& model() const { return sea_.model(); }
    const SeaState& sea() const { return sea_; }
    float exactWaterHeight(float x, float z) const;
    // The object's height and vertical scale that turn wave heights into world y.
    float baseHeight() const;
    float verticalScale() const;
    float toWorldHeight(float waveHeight) const { return baseHeight() + verticalScale() * waveHeight; }

    // Takes changed fields into use now (each step does it too).
    void applySettings();
    // Steps the sea to game time t around (centreX, centreZ) now; update() does this each frame.
    void stepTo(double t, float centreX, float centreZ);
    OceanSurfaceView* view() const;

private:
    void writeCameraHeight(bool first);

    SeaState sea_;
    bool ready_ = false;
    float quickX_ = 0, quickZ_ = 0;
    float smoothX_ = 0, smoothZ_ = 0;
    Ref<OceanSurfaceView> view_;
};

}  // namespace dive
