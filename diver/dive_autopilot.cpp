#include "diver/dive_autopilot.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "core/animated_button.hpp"
#include "core/message_box.hpp"
#include "diver/camera_manager.hpp"
#include "diver/dive_goal.hpp"
#include "diver/swimmer_driver.hpp"
#include "platform/input/input.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"
#include "platform/time/time.hpp"
#include "platform/ui/ui_rect.hpp"

namespace dive {

namespace {
constexpr float kDialogSettle = 1.2f;   // seconds a dialog is up before it is answered (it slides in first)
constexpr float kMenuSettle = 2.5f;     // the menu's buttons slide in one after another
constexpr float kCruiseAboveGround = 2.5f;
constexpr float kOpenAbove = 1.2f;      // how high above a chest's foot the diver passes to open it
constexpr float kApproach = 10.0f;      // horizontal distance from which the diver goes down to the chest
constexpr float kShallowest = -10.0f;   // keeps clear of the surface while hunting
constexpr float kStuckCheck = 3.0f;     // seconds between progress checks
constexpr float kStuckClimb = 2.0f;     // seconds of climbing over whatever held the diver back
constexpr float kStopShort = 1.8f;      // horizontal metres from a chest where a lingering demo stops
constexpr float kTurnAside = 1.0f;      // seconds a lingering demo turns aside after opening a chest
constexpr float kOpenedWithin = 4.0f;   // a chest opens at 3 m; its goal vanishing from nearer means it was opened

bool finishedFlag = false;

class AutopilotSystem final : public EngineSystem {
public:
    explicit AutopilotSystem(DiveAutopilot::Options o) : opts_(std::move(o)) {}
    const char* name() const override { return "autopilot"; }
    // After the window's events and any scripted input, before the UI reads the sticks and the pointer.
    int order() const override { return -60; }

    void beginFrame() override {
        if (finishedFlag) return;
        InputState& in = InputState::get();
        const float now = time::gameSeconds();
        if (tapDown_) {
            in.setMouseButton(false);
            tapDown_ = false;
            return;
        }
        const std::string& scene = World::get().currentSceneName();
        if (scene != scene_) {
            scene_ = scene;
            sceneSince_ = now;
            dialogSince_ = -1.0f;
        }
        if (scene == "menu") {
            Sticks(in, {}, 0.0f);
            if (dived_) {
                // Home again: let go of everything.
                in.padConnected = false;
                finishedFlag = true;
                logInfo("Autopilot: back in the menu, the dive is over");
                return;
            }
            if (AnswerDialog(in, now, true)) return;
            if (now - sceneSince_ > kMenuSettle) TapSite(in);
            return;
        }
        if (AnswerDialog(in, now, false)) {
            Sticks(in, {}, 0.0f);
            return;
        }
        Drive(in, now);
    }

private:
    void Tap(InputState& in, Vec2 pixel) {
        in.setMousePosition(pixel);
        in.setMouseButton(true);
        tapDown_ = true;
    }

    static void Sticks(InputState& in, Vec2 left, float up) {
        in.padConnected = true;
        in.padLeft = left;
        in.padRight = {0.0f, up};
    }

    static std::optional<Vec2> CentreOf(const SceneObject* o) {
        if (!o || !o->activeInTree()) return std::nullopt;
        const UiRect* r = o->getComponent<UiRect>();
        if (!r) return std::nullopt;
        return r->worldRect().ordered().center();
    }

    // Taps a dialog's button once it has come to rest: the first button in a dive, the gentlest in the menu (the
    // rating prompt's "later" rather than the store).
    bool AnswerDialog(InputState& in, float now, bool inMenu) {
        MessageBox* box = MessageBox::instance.get();
        if (!box || box->hide || !box->object().activeInTree()) {
            dialogSince_ = -1.0f;
            return false;
        }
        if (dialogSince_ < 0.0f) dialogSince_ = now;
        if (now - dialogSince_ < kDialogSettle) return true;
        std::optional<Vec2> at;
        if (inMenu) {
            if (Button* c = box->close.get()) at = CentreOf(&c->object());
            if (!at)
                if (Button* c = box->cancel.get()) at = CentreOf(&c->object());
        }
        if (!at)
            if (Button* ok = box->ok.get()) at = CentreOf(&ok->object());
        if (at) Tap(in, *at);
        dialogSince_ = now;  // give it time to slide out before looking again
        return true;
    }

    void TapSite(InputState& in) {
        for (AnimatedButton* b : allComponentsOfType<AnimatedButton>()) {
            const bool isSite = std::any_of(b->activate.calls.begin(), b->activate.calls.end(),
                                            [&](const SceneEvent::Call& c) { return c.operation == opts_.site; });
            if (!isSite) continue;
            if (std::optional<Vec2> at = CentreOf(&b->object())) {
                Tap(in, *at);
                sceneSince_ = time::gameSeconds() + 3.0f;  // again only if no scene change has followed
            }
            return;
        }
    }

    static std::optional<float> GroundBelow(Vec3 at) {
        auto hit = Physics::raycast(at + Vec3{0, 0.5f, 0}, Vec3::down(), 200.0f, kDefaultRaycastLayers,
                                    QueryTriggers::Ignore);
        if (!hit) return std::nullopt;
        return hit->point.y;
    }

    void Drive(InputState& in, float now) {
        CameraManager* cm = CameraManager::instance.get();
        SwimmerDriver* controller = cm ? cm->playerController.get() : nullptr;
        if (!controller || !controller->enabledAndActive()) {
            Sticks(in, {}, 0.0f);  // still on the boat
            return;
        }
        dived_ = true;
        const Vec3 at = controller->object().position();
        DiveGoal::Finder finder = DiveGoal::nearest();
        const std::optional<Vec3> goal = finder ? finder(at) : std::nullopt;
        if (!goal) {
            if (lastGoal_ && lastGoalDistance_ < kOpenedWithin) lingerUntil_ = now + opts_.linger;
            lastGoal_.reset();
            lastGoalDistance_ = 1e9f;
            // Nothing left to find: up until the controller asks whether to end the dive.
            Sticks(in, {}, now < lingerUntil_ ? 0.0f : 1.0f);
            return;
        }
        // A goal that gave way to another while the diver was at it: that chest has just been opened.
        if (lastGoal_ && Vec3::distance(*lastGoal_, *goal) > 0.01f && lastGoalDistance_ < kOpenedWithin)
            lingerUntil_ = now + opts_.linger;
        lastGoal_ = goal;
        Vec3 to = *goal - at;
        to.y = 0.0f;
        const float distance = to.length();
        lastGoalDistance_ = Vec3::distance(*goal, at);
        if (now < lingerUntil_) {
            // A slow turn aside first, so that the camera behind sees past the diver to the chest.
            Sticks(in, {now < lingerUntil_ - opts_.linger + kTurnAside ? 0.5f : 0.0f, 0.0f}, 0.0f);
            checkedAt_ = now;  // standing still by choice is no sign of being stuck
            lastDistance_ = distance;
            return;
        }
        const Vec3 dir = to.normalized();

        const float stopAt = opts_.linger > 0.0f ? kStopShort : 0.0f;
        // Progress: a diver held back by a rock climbs over it.
        if (now - checkedAt_ > kStuckCheck) {
            const float gained = lastDistance_ - distance;
            if (checkedAt_ > 0.0f && gained < 1.0f && distance > stopAt + 2.0f) climbUntil_ = now + kStuckClimb;
            checkedAt_ = now;
            lastDistance_ = distance;
        }

        float want = goal->y + kOpenAbove;
        if (distance > kApproach) {
            const float ground = GroundBelow(at).value_or(goal->y);
            want = std::min(std::max(ground + kCruiseAboveGround, goal->y + kOpenAbove), kShallowest);
        }
        if (now < climbUntil_) want = at.y + 3.0f;
        const float dy = want - at.y;
        // Down is proportional (the stick's depth sets the sink rate); up is all or nothing in the motor.
        float up = 0.0f;
        if (dy > 0.4f) up = 1.0f;
        else if (dy < -0.3f) up = std::max(-1.0f, dy / 2.0f);

        Vec2 stick;
        if (distance > 0.8f) {
            if (cm->currentCameraInput == CameraInputType::FirstPersonCamera) {
                // First person: the side part turns the diver; swim on once roughly facing the chest.
                Vec3 f = controller->object().forward();
                f.y = 0.0f;
                const float turn = Vec3::signedAngle(f.normalized(), dir, Vec3::up());
                stick = {std::clamp(turn / 30.0f, -1.0f, 1.0f), std::fabs(turn) < 45.0f ? 1.0f : 0.2f};
            } else if (Camera* cam = cm->activeCamera.get()) {
                Vec3 f = cam->object().forward(), r = cam->object().right();
                f.y = 0.0f;
                r.y = 0.0f;
                stick = Vec2{Vec3::dot(dir, r.normalized()), Vec3::dot(dir, f.normalized())}.normalized();
            }
        }
        // A demo that stays by its chests also comes up to them slowly and stops short of them (a chest opens
        // within 3 m), so that the camera behind sees the chest open rather than the diver's back above it.
        if (stopAt > 0.0f) stick = stick * (distance > stopAt ? std::clamp((distance - stopAt) / 4.0f, 0.3f, 1.0f) : 0.0f);
        Sticks(in, stick, up);
    }

    DiveAutopilot::Options opts_;
    std::string scene_;
    float sceneSince_ = 0.0f;
    float dialogSince_ = -1.0f;
    bool tapDown_ = false;
    bool dived_ = false;
    float checkedAt_ = 0.0f;
    float lastDistance_ = 0.0f;
    float climbUntil_ = 0.0f;
    std::optional<Vec3> lastGoal_;
    float lastGoalDistance_ = 1e9f;
    float lingerUntil_ = 0.0f;
};
}  // namespace

void DiveAutopilot::install(const Options& options) {
    finishedFlag = false;
    Engine::get().addSystem(std::make_shared<AutopilotSystem>(options));
}

bool DiveAutopilot::finished() { return finishedFlag; }

}  // namespace dive
