/*
 * Plays a controller asset on a scene object: setters write parameters, the state machine advances
 * on them, and the resulting pose goes onto descendant objects matched to the asset's joints by
 * name. step keeps a fixed order, advancing first, then recording root motion, then posing.
 * Without an asset it only clears the root motion, and parameter getters and setters warn once and
 * fall back to a default or do nothing. Joints are looked up when a pose is first applied, and
 * again after an asset change or a lost joint.
 */
#include "platform/animation/animation_controller.hpp"

#include "platform/animation/live_list.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

REEFDIVE_COMPONENT(AnimationController);

namespace {
const std::string kNoName;

// Depth first: the first match in child order wins, even over a shallower one under a later
// sibling. An object pending destruction is skipped with its whole subtree, and root itself is not
// tested.
SceneObject* findDescendant(const SceneObject& root, const std::string& name) {
    for (SceneObject* c : root.children()) {
        if (c->destroyPending()) continue;
        if (c->name() == name) return c;
        if (SceneObject* f = findDescendant(*c, name)) return f;
    }
    return nullptr;
}
}  // namespace

// The destructor must undo this, or the list would keep a pointer to a dead controller.
AnimationController::AnimationController() { LiveList<AnimationController>::enter(this); }
AnimationController::~AnimationController() { LiveList<AnimationController>::leave(this); }

void AnimationController::visit(Fields& f) {
    f("controller", controller);
    f("speed", speed);
    f("applyRootMotion", applyRootMotion);
}

void AnimationController::created() {
    if (!controller.empty() && !asset_) setController(controller);
}

void AnimationController::start() {
    // A named asset that failed to load has been reported already.
    if (!asset_ && controller.empty())
        logWarning("'", object().path(), "': AnimationController has no controller asset; it does nothing");
}

bool AnimationController::setController(const std::string& name) {
    // If loading throws, the asset in use stays as it was. The inner call stores the asset's own
    // name in controller, so the requested name is written after it.
    try {
        setController(loadController(name));
        controller = name;
        return true;
    } catch (const AnimationAssetError& e) {
        logError("'", objectPtr() ? object().path() : std::string("?"), "': cannot use animation controller '", name,
                 "': ", e.what());
        return false;
    }
}

void AnimationController::setController(ControllerPtr asset) {
    // The old values are copied because carryOver writes params_ while reading them. A null asset
    // takes neither branch and leaves the parameters untouched.
    if (asset && asset_) {
        const ParameterValues old = params_;
        params_.carryOver(*asset, *asset_, old);
    } else if (asset) {
        params_.reset(*asset);
    }
    asset_ = std::move(asset);
    if (asset_) controller = asset_->name;
    machine_.reset(asset_.get(), params_);
    deltaPosition_ = {};
    deltaRotation_ = Quat::identity();
    pose_.setRest(asset_ ? asset_->joints.size() : 0);
    // joints_ is kept, so known joints retain their first rest pose under the new asset; only the
    // mapping is rebuilt.
    jointsBound_ = false;
    warned_.clear();
}

void AnimationController::warnOnce(const std::string& what) const {
    if (warned_.insert(what).second) {
        logWarning("'", objectPtr() ? object().path() : std::string("?"), "': ", what);
    }
}

// Finds a parameter's index, or warns once and returns -1 if it is absent or of the other kind.
// Anything that is not Float counts as a bool, which is how triggers pass through setBool.
int AnimationController::param(std::string_view name, bool wantFloat) const {
    if (!asset_) {
        warnOnce("no controller asset, so no parameter '" + std::string(name) + "'");
        return -1;
    }
    int i = asset_->findParameter(name);
    if (i < 0) {
        warnOnce("controller '" + asset_->name + "' has no parameter '" + std::string(name) + "'");
        return -1;
    }
    bool isFloat = asset_->parameters[static_cast<size_t>(i)].kind == ParameterKind::Float;
    if (isFloat != wantFloat) {
        warnOnce("parameter '" + std::string(name) + "' of controller '" + asset_->name + "' is " +
                 (isFloat ? "a float, not a bool" : "a bool, not a float"));
        return -1;
    }
    return i;
}

bool AnimationController::hasParameter(std::string_view name) const {
    return asset_ && asset_->findParameter(name) >= 0;
}

float AnimationController::getFloat(std::string_view name) const {
    int i = param(name, true);
    return i < 0 ? 0.0f : params_.get(i);
}

void AnimationController::setFloat(std::string_view name, float value) {
    if (int i = param(name, true); i >= 0) params_.set(i, value);
}

void AnimationController::setFloat(std::string_view name, float value, float dampTime, float frameSeconds) {
    if (int i = param(name, true); i >= 0) params_.damp(i, value, dampTime, frameSeconds);
}

bool AnimationController::getBool(std::string_view name) const {
    int i = param(name, false);
    return i >= 0 && params_.get(i) != 0.0f;
}

void AnimationController::setBool(std::string_view name, bool value) {
    if (int i = param(name, false); i >= 0) params_.set(i, value ? 1.0f : 0.0f);
}

void AnimationController::fireTrigger(std::string_view name) { setBool(name, true); }
void AnimationController::clearTrigger(std::string_view name) { setBool(name, false); }

bool AnimationController::inState(std::string_view stateName) const { return currentStateName() == stateName; }

const std::string& AnimationController::currentStateName() const {
    int s = machine_.current();
    return asset_ && s >= 0 ? asset_->states[static_cast<size_t>(s)].name : kNoName;
}

const std::string& AnimationController::nextStateName() const {
    int s = machine_.next();
    return asset_ && s >= 0 ? asset_->states[static_cast<size_t>(s)].name : kNoName;
}

float AnimationController::currentStateLength() const {
    int s = machine_.current();
    return asset_ && s >= 0 ? asset_->states[static_cast<size_t>(s)].length : 0.0f;
}

void AnimationController::play(std::string_view stateName, float normalizedTime) {
    int s = asset_ ? asset_->findState(stateName) : -1;
    // Covers both a missing asset and an unknown name; the machine is left as it was.
    if (s < 0) {
        warnOnce("no state '" + std::string(stateName) + "' to play");
        return;
    }
    machine_.play(s, normalizedTime, params_);
}

void AnimationController::fadeTo(std::string_view stateName, float duration) {
    int s = asset_ ? asset_->findState(stateName) : -1;
    if (s < 0) {
        warnOnce("no state '" + std::string(stateName) + "' to fade into");
        return;
    }
    machine_.crossFade(s, duration, params_);
}

void AnimationController::step(float dt) {
    // Cleared before the early return, so a missing asset leaves no motion from the previous step.
    deltaPosition_ = {};
    deltaRotation_ = Quat::identity();
    if (!asset_) return;
    float rate = speed;
    if (rate < 0.0f) {
        warnOnce("negative playback speed " + std::to_string(speed) + " is treated as 0");
        rate = 0.0f;
    }
    RootMotionStep rm = machine_.advance(dt * rate, params_);
    const Quat rot = object().rotation();
    // localDelta is in the object's own axes; the object's rotation turns it into the world's.
    deltaPosition_ = rot * rm.localDelta;
    // A turn about the object's own up axis, expressed as a world rotation applied before its current one.
    deltaRotation_ = Quat::angleAxis(rm.yawDegrees, object().up());
    machine_.evaluatePose(params_.all(), pose_);
    applyPose();
}

// Maps each asset joint to an entry of joints_, with -1 for one not found. Entries outlive an
// asset change because rest must be the pose before animation: with rest height 1 and offset 0.2 a
// joint sits at 1.2 on each step, but taking rest again from there would give 1.4.
void AnimationController::rebindJoints() {
    slots_.assign(asset_ ? asset_->joints.size() : 0, -1);
    if (!asset_ || !objectPtr()) return;
    for (size_t j = 0; j < asset_->joints.size(); ++j) {
        const std::string& name = asset_->joints[j];
        SceneObject* found = findDescendant(object(), name);
        if (!found) continue;
        int slot = -1;
        for (size_t k = 0; k < joints_.size(); ++k)
            if (joints_[k].name == name) slot = static_cast<int>(k);
        // A different object under a known name gets a fresh rest, in the same slot so that stored
        // indexes stay valid.
        if (slot < 0 || joints_[static_cast<size_t>(slot)].object.get() != found) {
            // A joint seen for the first time: where it stands now is its rest.
            Joint jt{name, Ref<SceneObject>(found), found->localRotation(), found->localPosition()};
            if (slot < 0) {
                slot = static_cast<int>(joints_.size());
                joints_.push_back(std::move(jt));
            } else {
                joints_[static_cast<size_t>(slot)] = std::move(jt);
            }
        }
        slots_[j] = slot;
    }
    // Set even with joints missing, so absent names do not cost a search on each step.
    jointsBound_ = true;
}

int AnimationController::boundJointCount() const {
    int n = 0;
    for (int s : slots_)
        if (s >= 0 && joints_[static_cast<size_t>(s)].object) ++n;
    return n;
}

void AnimationController::applyPose() {
    if (!asset_ || asset_->joints.empty()) return;
    if (!jointsBound_) rebindJoints();
    bool lost = false;
    for (size_t j = 0; j < slots_.size() && j < pose_.size(); ++j) {
        if (slots_[j] < 0) continue;
        Joint& jt = joints_[static_cast<size_t>(slots_[j])];
        SceneObject* o = jt.object.get();
        // The remaining joints are still posed in this step.
        if (!o) {
            lost = true;
            continue;
        }
        o->setLocalRotation(jt.restRotation * pose_.rotations[j]);
        o->setLocalPosition(jt.restPosition + pose_.offsets[j]);
    }
    // A destroyed joint object may have been rebuilt under the same name; look again next step.
    if (lost) jointsBound_ = false;
}

}  // namespace dive
