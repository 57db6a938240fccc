#pragma once
// The water mode of a dive scene: above water on the boat, under water from two seconds after the jump. It gives
// every active camera, the fog, the sun, the ambient light and the music the look of the mode, and dims the light
// with depth and with how far down the camera looks. One per dive scene.
#include <vector>

#include "platform/math/color.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class ScaleSwitch : public Component {
public:
    // The scene's mode switch, set at its start.
    static Ref<ScaleSwitch> instance;

    bool underwater = false;      // true from the first frame in which diveTime > 2 s
    float waterLevel = 0.0f;      // follows waterLevelActive at 1 unit per second
    float waterLevelActive = 0.0f;  // the sea's height under the main camera, written by the ocean service
    float diveTime = 0.0f;        // seconds since the jump from the boat began
    Ref<SceneObject> caust;       // the caustics, shown only under water; may be empty
    Ref<Light> sun;
    Color defaultFogColor;        // the scene's look at start
    Color defaultSunColor;
    Color defaultAmbient;
    // What the water above the camera leaves of the light, by colour, where the shaders do not take it themselves
    // (the lowest quality level); the sun and the ambient light take it on under water. White when nothing sets it.
    Color seaTint = Color::white();
    std::vector<Ref<Camera>> cameras;  // the cameras to switch
    Ref<Camera> prevCamera;       // the camera last switched; the lighting follows it
    int qualityLevel = -1;        // the quality level last applied to the under-water camera
    bool divingStarted = false;   // the "diving" sound has been played

    void start() override;
    void update() override;
    void destroyed() override;
    void visit(Fields& f) override;

    void SetCamera(Camera* c, bool under);

    // What the under-water look gives a camera at a quality level: the view distance and the fog density.
    static float UnderwaterFarClip(int quality);
    static float UnderwaterFogDensity(int quality);
};

}  // namespace dive
