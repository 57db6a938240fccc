#pragma once
// The dive controller on the diver: runs the dive clock with the time and depth labels, shows the tutorial once,
// offers more time for a rewarded video when the time runs out, asks whether to end the dive when the player
// rises to the surface, and turns the sticks and keys into the swimmer's move each physics step. It waits
// disabled on the boat; the jump switches it on.
#include <optional>

#include "diver/swimmer_driver.hpp"
#include "platform/math/vec.hpp"
#include "platform/scene/component.hpp"
#include "platform/ui/joystick.hpp"
#include "platform/ui/text_label.hpp"

namespace dive {

class CameraManager;
class ThirdPersonSwimmer;

class ThirdPersonSwimmerController : public SwimmerDriver {
public:
    Ref<CameraManager> camManager;     // may be empty
    bool isThirdPersonInput = true;    // false while the camera manager is in first person
    Ref<ThirdPersonSwimmer> m_Character;  // the motor on this object, found at start
    Ref<SceneObject> m_Cam;            // the camera that makes the movement camera-relative; may be empty
    Vec3 m_CamForward;                 // its forward, flattened
    Vec3 m_Move;                       // the last world-space move request
    bool m_Jump = false;               // the ascend request of this physics step
    Ref<Joystick> leftJoystick;        // moves
    Ref<Joystick> rightJoystick;       // up and down
    Ref<TextLabel> timeLeft;
    Ref<TextLabel> depth;
    float time = 0.0f;                 // seconds of dive left
    float endtime = 0.0f;              // how long the ascend input has been held near the surface

    static constexpr float kDiveSeconds = 1200.0f;
    static constexpr float kDiveSecondsWithoutGameState = 180.0f;
    static constexpr float kVideoReward = 180.0f;

    // Dives start with this many seconds instead (test runs: --dive-time). Empty restores the normal length.
    static void SetDiveTimeOverride(std::optional<float> seconds);
    static std::optional<float> DiveTimeOverride();

    void start() override;
    void update() override;
    void physicsStep() override;
    void visit(Fields& f) override;

    void InputUpdate(bool firstPerson);
    // Fades out and loads the menu a second later.
    void EndDive();
    // The video of the time-out box: two seconds on the clock while it plays, three minutes if watched to the end.
    void WatchVideo();
    // Whether a video asked for at the time-out has not reported back yet; the clock waits for it.
    bool waitingForVideo() const { return waitingForVideo_; }

private:
    void TimeOut();
    std::optional<float> activeCameraHeight() const;

    bool waitingForVideo_ = false;
    bool warnedNoMotor_ = false;
    bool warnedNoBox_ = false;
};

}  // namespace dive
