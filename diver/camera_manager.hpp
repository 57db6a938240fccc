#pragma once
// The dive's two cameras, first person and third person, one of them active at a time. It hides the diver's body
// in first person and picks the under-water music by view. One per dive scene.
#include "diver/camera_input_type.hpp"
#include "diver/swimmer_driver.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class CameraManager : public Component {
public:
    // The scene's camera manager, set at its creation.
    static Ref<CameraManager> instance;

    Ref<Camera> primaryCamera;    // first person
    Ref<Camera> secondaryCamera;  // third person; active at start
    Ref<SwimmerDriver> playerController;  // the dive controller
    CameraInputType currentCameraInput = CameraInputType::ThirdPersonCamera;
    Ref<SceneObject> diver;       // the diver's body model, shown only in third person
    Ref<Camera> activeCamera;

    void created() override;
    void start() override;
    void update() override;
    void destroyed() override;
    void visit(Fields& f) override;

    // Between first and third person (the in-dive menu's view button).
    void SwitchCamera();
};

}  // namespace dive
