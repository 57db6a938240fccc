/*
 * Runs a dive from two hooks. update() counts the clock down, fills the labels and takes the
 * current camera and view mode from the camera manager. physicsStep() uses that camera and mode to
 * turn sticks and keys into a move, a descend value and an ascend flag for the motor. Both can
 * open the shared message box, whose answers come back through callbacks that end the dive or
 * start the video. start() has to come first, since it sets the clock and finds the motor.
 */
#include "flow/third_person_swimmer_controller.hpp"

#include <limits>

#include "core/localized_string.hpp"
#include "core/message_box.hpp"
#include "diver/camera_manager.hpp"
#include "diver/dive_off_boat.hpp"
#include "diver/scale_switch.hpp"
#include "diver/third_person_swimmer.hpp"
#include "flow/dive_input.hpp"
#include "flow/dive_labels.hpp"
#include "flow/scene_change.hpp"
#include "platform/log/log.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/time.hpp"

namespace dive {

REEFDIVE_COMPONENT(ThirdPersonSwimmerController);

namespace {
constexpr const char* kPlacement = "rewardedVideo";
constexpr float kClockStartsAfter = 2.0f;   // of ScaleSwitch::diveTime
constexpr float kEarlyDescentUntil = 5.0f;  // of ScaleSwitch::diveTime
constexpr float kEndQuestionAbove = -9.0f;
constexpr float kForcedDescentAbove = -8.0f;
constexpr float kEndQuestionHeldFor = 1.0f;

// One value shared by all controllers and kept across scenes. start() reads it, so a change does
// not affect a dive already under way.
std::optional<float>& Override() {
    static std::optional<float> seconds;
    return seconds;
}

// Seconds since the jump began. A scene without the mode switch has no jump to wait for.
float DiveSeconds() {
    if (ScaleSwitch* s = ScaleSwitch::instance.get()) return s->diveTime;
    // Infinity passes the clock's "later than 2 s" test and fails the "younger than 5 s" test, so
    // the clock runs at once and no early descent is forced.
    return std::numeric_limits<float>::infinity();
}
}  // namespace

void ThirdPersonSwimmerController::SetDiveTimeOverride(std::optional<float> seconds) { Override() = seconds; }
std::optional<float> ThirdPersonSwimmerController::DiveTimeOverride() { return Override(); }

void ThirdPersonSwimmerController::visit(Fields& f) {
    f("camManager", camManager);
    f("m_Cam", m_Cam);
    f("leftJoystick", leftJoystick);
    f("rightJoystick", rightJoystick);
    f("timeLeft", timeLeft);
    f("depth", depth);
}

void ThirdPersonSwimmerController::start() {
    time = LocalizedString::instance ? kDiveSeconds : kDiveSecondsWithoutGameState;
    if (Override()) time = *Override();
    endtime = 0.0f;
    Camera* main = Camera::main();
    // The main camera is used only when no manager is set; with a manager, its active camera
    // counts, even if that is empty.
    if (!camManager && main) {
        m_Cam = &main->object();
    } else if (CameraManager* m = camManager.get()) {
        m_Cam = m->activeCamera ? &m->activeCamera->object() : nullptr;
    } else {
        logWarning("Warning: no main camera found. The diver moves along the world axes.");
    }
    m_Character = getComponent<ThirdPersonSwimmer>();
}

void ThirdPersonSwimmerController::update() {
    LocalizedString* state = LocalizedString::instance.get();
    if (state && state->disabletutorial == 0) {
        // Stored before the box opens, so leaving the game while the tutorial is up does not bring
        // it back.
        state->disabletutorial = 1;
        state->Save();
        if (MessageBox* box = MessageBox::instance.get()) box->Show("tutorialok", "", "tutorial", {}, {}, {});
    }

    const bool diving = DiveSeconds() > kClockStartsAfter;
    if (time > 0.0f && diving) {
        // A video asked for at the time-out holds the clock until it reports back: the player is watching it,
        // and a time-out behind the video would offer to end a dive that has just earned three minutes.
        if (!waitingForVideo_) {
            time -= time::frameSeconds();
            // Runs before the label is written, so the label shows the second that TimeOut() puts
            // back and not a negative time.
            if (time <= 0.0f) TimeOut();
        }
        if (TextLabel* l = timeLeft.get()) l->text = FormatDiveTime(time);
    } else if (TextLabel* l = timeLeft.get()) {
        l->text.clear();
    }

    if (TextLabel* l = depth.get()) l->text = diving ? FormatDepth(object().position().y) : std::string();

    if (CameraManager* m = camManager.get()) {
        // Refreshed every frame, so a view switch reaches the following physics steps.
        m_Cam = m->activeCamera ? &m->activeCamera->object() : nullptr;
        isThirdPersonInput = m->currentCameraInput != CameraInputType::FirstPersonCamera;
    }
}

void ThirdPersonSwimmerController::TimeOut() {
    // Keeps the clock above zero so that update() goes on counting. If nothing else changes the
    // time, the time-out comes round again after another second.
    time = 1.0f;
    MessageBox* box = MessageBox::instance.get();
    if (!box) {
        // The time-out repeats about once a second without a box, so the flag limits the log to
        // one line.
        if (!warnedNoBox_) logWarning("dive controller: the time is up but the scene has no message box");
        warnedNoBox_ = true;
        return;
    }
    // The answer may come after this controller is gone, so the callbacks hold a Ref and test it
    // before use.
    Ref<ThirdPersonSwimmerController> self(this);
    auto end = [self] {
        if (self) self->EndDive();
    };
    LocalizedString* state = LocalizedString::instance.get();
    if (state && state->IsAdReady(kPlacement)) {
        box->Show("timeoutno", "watchad", "timeout", end,
                  [self] {
                      if (self) self->WatchVideo();
                  },
                  {});
    } else {
        box->Show("timeoutok", "", "timeoutnoad", end, {}, {});
    }
}

void ThirdPersonSwimmerController::EndDive() { ChangeSceneAfterFade(*this, "menu"); }

void ThirdPersonSwimmerController::WatchVideo() {
    // This is what remains if the video is broken off: the clock resumes at two seconds and the
    // time-out question soon returns.
    time = 2.0f;
    LocalizedString* state = LocalizedString::instance.get();
    if (!state) return;
    // Set before the call, so that a report arriving from inside ShowAd still clears it; set
    // afterwards, it would stop the clock for good.
    waitingForVideo_ = true;
    Ref<ThirdPersonSwimmerController> self(this);
    state->ShowAd(kPlacement, [self](bool finished) {
        ThirdPersonSwimmerController* c = self.get();
        if (!c) return;
        // Cleared for an unfinished video too, or the clock would stay held.
        c->waitingForVideo_ = false;
        if (finished) c->time = kVideoReward;
    });
}

void ThirdPersonSwimmerController::physicsStep() { InputUpdate(!isThirdPersonInput); }

// Prefers the active camera of the shared manager and falls back to m_Cam. With neither, the empty
// result switches off both the forced descent and the end question.
std::optional<float> ThirdPersonSwimmerController::activeCameraHeight() const {
    if (CameraManager* m = CameraManager::instance.get())
        if (Camera* c = m->activeCamera.get()) return c->object().position().y;
    if (SceneObject* o = m_Cam.get()) return o->position().y;
    return std::nullopt;
}

void ThirdPersonSwimmerController::InputUpdate(bool firstPerson) {
    const Vec2 left = leftJoystick ? leftJoystick->direction() : Vec2{};
    const Vec2 right = rightJoystick ? rightJoystick->direction() : Vec2{};
    const DiveAxes axes = ReadDiveAxes(left, right);
    const std::optional<float> camHeight = activeCameraHeight();

    DescendInputs descend;
    descend.descendKey = axes.descendKey;
    DiveOffBoat* jump = DiveOffBoat::instance.get();
    descend.earlyDive = jump && jump->hasDived && DiveSeconds() < kEarlyDescentUntil;
    descend.u = axes.u;
    descend.nearSurface = camHeight && *camHeight > kForcedDescentAbove;
    const float crouch = DescendValue(descend);
    // Lasts for this step: the flag is cleared after the motor call, so holding up requests the
    // ascent anew each step.
    if (axes.u > 0.0f) m_Jump = true;

    const Vec2 scaled = ScaleMoveInput(axes.h, axes.v);

    // This limit lies one unit below that of the forced descent. At a camera height of -8.5 the
    // hold is already being timed while the diver is not yet pushed down.
    if (axes.u > 0.0f && camHeight && *camHeight > kEndQuestionAbove) {
        endtime += time::frameSeconds();
        if (endtime > kEndQuestionHeldFor) {
            Ref<ThirdPersonSwimmerController> self(this);
            if (MessageBox* box = MessageBox::instance.get())
                box->Show("enddiveyes", "enddiveno", "enddive",
                          [self] {
                              if (self) self->EndDive();
                          },
                          [] {}, [] {});
        }
    } else {
        // Releasing up or sinking below the limit starts the count again, so the hold has to be
        // unbroken.
        endtime = 0.0f;
    }

    if (SceneObject* cam = m_Cam.get()) {
        Vec3 f = cam->forward();
        // Dropping the height keeps forward input level when the camera looks up or down.
        // Normalizing restores the length: a camera pitched 60 degrees down leaves 0.5, which
        // would otherwise halve the speed.
        f.y = 0.0f;
        m_CamForward = f.normalized();
        m_Move = m_CamForward * scaled.y + cam->right() * scaled.x;
    } else {
        m_Move = Vec3::forward() * scaled.y + Vec3::right() * scaled.x;
    }

    if (ThirdPersonSwimmer* motor = m_Character.get()) {
        if (firstPerson)
            motor->MoveFirstPerson(m_Move, crouch, m_Jump);
        else
            motor->MoveThirdPerson(m_Move, crouch, m_Jump);
    } else if (!warnedNoMotor_) {
        logWarning("dive controller on '", object().path(), "' has no ThirdPersonSwimmer to move");
        warnedNoMotor_ = true;
    }
    m_Jump = false;
}

}  // namespace dive
