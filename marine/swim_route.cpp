#include "marine/swim_route.hpp"

#include <algorithm>
#include <cmath>

#include "content/fish/fish_swim.hpp"
#include "marine/seabed_height.hpp"
#include "platform/animation/clip_player.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/time/time.hpp"

namespace dive {
REEFDIVE_COMPONENT(SwimRoute);

namespace {
constexpr int kSamples = 24;  // table entries per stretch between two points
// Seconds to come to a stop before a point, or to get going again after it.
constexpr float kEaseSeconds = 1.5f;
}  // namespace

void SwimRoute::visit(Fields& f) {
    f("animal", animal);
    f("points", points);
    f("speed", speed);
    f("pause", pause);
    f("startAt", startAt);
    f("bank", bank);
    f("aboveSeabed", aboveSeabed);
}

SceneObject* SwimRoute::swimmer() const { return animal ? swimmer_.get() : objectPtr(); }

Vec3 SwimRoute::curve(size_t i, float t) const {
    // Catmull-Rom through the points, closed: smooth through every point, with no corner where the loop meets.
    const size_t n = points.size();
    const Vec3 p0 = points[(i + n - 1) % n], p1 = points[i], p2 = points[(i + 1) % n], p3 = points[(i + 2) % n];
    const float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

void SwimRoute::buildTable() {
    arc_.clear();
    knotArc_.clear();
    length_ = 0.0f;
    const size_t n = points.size();
    if (n < 2) return;
    arc_.push_back(0.0f);
    Vec3 last = curve(0, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        knotArc_.push_back(arc_.back());
        for (int k = 1; k <= kSamples; ++k) {
            const Vec3 p = curve(i, static_cast<float>(k) / kSamples);
            arc_.push_back(arc_.back() + Vec3::distance(p, last));
            last = p;
        }
    }
    length_ = arc_.back();
}

Vec3 SwimRoute::PointAt(float s) const {
    if (length_ <= 0.0f) return points.empty() ? Vec3{} : points.front();
    s = std::fmod(s, length_);
    if (s < 0.0f) s += length_;
    const size_t j = static_cast<size_t>(std::upper_bound(arc_.begin(), arc_.end(), s) - arc_.begin());
    const size_t lo = std::min(j == 0 ? 0 : j - 1, arc_.size() - 2);
    const float span = arc_[lo + 1] - arc_[lo];
    const float frac = span > 0.0f ? std::clamp((s - arc_[lo]) / span, 0.0f, 1.0f) : 0.0f;
    const size_t segment = lo / kSamples;
    const float t = (static_cast<float>(lo % kSamples) + frac) / kSamples;
    return curve(segment, t);
}

void SwimRoute::start() {
    if (aboveSeabed >= 0.0f) {
        const SceneObject* space = animal ? objectPtr() : object().parent();
        for (Vec3& p : points) {
            Vec3 w = space ? space->localToWorldPoint(p) : p;
            if (const auto ground = seabedHeightAt(w.x, w.z)) w.y = *ground + aboveSeabed;
            p = space ? space->worldToLocalPoint(w) : w;
        }
    }
    buildTable();
    if (points.size() < 2 || length_ <= 0.0f) {
        logWarning("SwimRoute on '", object().path(), "' needs two points or more apart; it stays put");
        return;
    }
    if (animal) swimmer_ = clone(animal, &object());
    travelled_ = std::fmod(std::max(startAt, 0.0f), 1.0f) * length_;
    nextKnot_ = static_cast<size_t>(std::upper_bound(knotArc_.begin(), knotArc_.end(), travelled_) - knotArc_.begin()) %
                knotArc_.size();
    current_ = pause > 0.0f ? 0.0f : speed;
    place(0.0f);
}

void SwimRoute::update() {
    if (length_ <= 0.0f || !swimmer()) return;
    const float dt = time::frameSeconds();
    const float accel = std::max(speed, 0.0f) / kEaseSeconds;
    if (pause <= 0.0f) {
        current_ = std::min(speed, current_ + accel * dt);
        travelled_ = std::fmod(travelled_ + current_ * dt, length_);
    } else if (waited_ > 0.0f) {
        // Stopped at a point; the time left over goes to the next stretch.
        waited_ -= dt;
        if (waited_ <= 0.0f) nextKnot_ = (nextKnot_ + 1) % knotArc_.size();
    } else {
        float toKnot = knotArc_[nextKnot_] - travelled_;
        if (toKnot < 0.0f) toKnot += length_;
        // Slow down so as to stop right on the point; get going again after it.
        const float brake = std::sqrt(2.0f * accel * toKnot);
        current_ = std::min({speed, brake, current_ + accel * dt});
        const float step = std::max(current_, 0.0f) * dt;
        if (step >= toKnot) {
            travelled_ = knotArc_[nextKnot_];
            current_ = 0.0f;
            waited_ = pause;
        } else {
            travelled_ = std::fmod(travelled_ + step, length_);
        }
    }
    place(dt);
}

void SwimRoute::place(float dt) {
    SceneObject* s = swimmer();
    if (!s) return;
    // The space the loop lies in: never the moving object's own.
    const SceneObject* space = animal ? objectPtr() : object().parent();
    auto world = [space](Vec3 p) { return space ? space->localToWorldPoint(p) : p; };
    const Vec3 here = world(PointAt(travelled_));
    const Vec3 ahead = world(PointAt(travelled_ + 0.5f));
    const Vec3 further = world(PointAt(travelled_ + 2.5f));
    const Vec3 heading = ahead - here;
    // Into a turn to the right the right side dips (a negative roll), as much as `bank` at a sharp one.
    const float turn = Vec3::signedAngle(heading, further - ahead, Vec3::up());
    const float wanted = std::clamp(-turn * 0.8f, -bank, bank) * (speed > 0.0f ? current_ / speed : 0.0f);
    roll_ = dt > 0.0f ? roll_ + (wanted - roll_) * std::min(1.0f, dt * 1.5f) : wanted;
    s->setPositionAndRotation(here, Quat::lookRotation(heading) * Quat::euler(0, 0, roll_));

    // The tail beats (or the flippers paddle) as fast as it swims; resting, slowly.
    const float pace = speed > 0.0f ? std::clamp(current_ / speed, 0.0f, 1.0f) : 0.0f;
    if (std::fabs(pace - lastRate_) > 0.05f) {
        lastRate_ = pace;
        setSwimRate(*s, std::max(current_, 0.25f * speed));
        if (auto* clips = s->getComponent<ClipPlayer>())
            for (ClipPlayer::State& st : clips->states()) st.speed = 0.35f + 0.65f * pace;
    }
}

}  // namespace dive
