/*
 * Turns the site's edge into a circle and answers the motor's questions about it. Resolve works
 * out the centre and radius once at start; Pressure measures how deep a position lies in the
 * turning band, BendMove uses that to steer a move, and HoldVelocity corrects the speed from the
 * radius outward. A resolved radius of 0 switches all of this off.
 */
#include "diver/site_boundary.hpp"

#include <algorithm>
#include <cmath>

#include "content/seabed/seabed_terrain.hpp"
#include "platform/log/log.hpp"
#include "platform/math/scalar.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

REEFDIVE_COMPONENT(SiteBoundary);

Ref<SiteBoundary> SiteBoundary::instance;

namespace {
// How fast a diver found beyond the edge drifts back, per unit beyond it, and at most.
constexpr float kReturnRate = 2.0f;
constexpr float kMaxReturnSpeed = 2.0f;
}  // namespace

void SiteBoundary::visit(Fields& f) {
    f("seabed", seabed);
    f("radius", radius);
    f("margin", margin);
    f("turnWidth", turnWidth);
}

// Set here as well as in start, so the boundary can be found before its start has run.
void SiteBoundary::created() { instance = this; }

void SiteBoundary::start() {
    instance = this;
    Resolve();
}

void SiteBoundary::Resolve() {
    const SeabedTerrain* ground = seabed ? seabed->getComponent<SeabedTerrain>() : SeabedTerrain::active();
    const Vec3 own = object().position();
    centre_ = ground ? ground->centre() : Vec2{own.x, own.z};
    // An explicit radius wins; otherwise a seabed of half size 250 with margin 30 gives 220.
    radius_ = radius > 0.0f ? radius : ground ? ground->halfSize() - margin : 0.0f;
    // At least 1, because Pressure divides by it.
    turnWidth = std::max(turnWidth, 1.0f);
    if (radius_ <= turnWidth) {
        logWarning("SiteBoundary on '", object().path(), "': ",
                   ground ? "the seabed is too small for its margin and turning band"
                          : "no seabed and no radius",
                   "; the diver is not kept inside the site");
        radius_ = 0.0f;
    }
}

float SiteBoundary::Pressure(Vec3 position) const {
    if (radius_ <= 0.0f) return 0.0f;
    const float r = Vec2{position.x - centre_.x, position.z - centre_.y}.length();
    // With radius 220 and band 40, a diver 200 from the centre gets (200 - 180) / 40 = 0.5.
    return std::max(0.0f, (r - (radius_ - turnWidth)) / turnWidth);
}

Vec3 SiteBoundary::BendMove(Vec3 position, Vec3 move) const {
    const float t = Pressure(position);
    if (t <= 0.0f) return move;
    const Vec2 offset{position.x - centre_.x, position.z - centre_.y};
    const Vec2 out = offset.normalized();
    const Vec2 m{move.x, move.z};
    const float length = m.length();
    const float outward = Vec2::dot(m, out);
    if (length < 1e-6f || outward <= 0.0f || out.length() < 0.5f) return move;
    // Turn the way the diver already leans; straight at the edge, always the same way.
    Vec2 side{-out.y, out.x};
    if (Vec2::dot(m, side) < 0.0f) side = side * -1.0f;
    const float k = scalar::smoothStep(0.0f, 1.0f, t);
    // At k = 0.5 the outward part cancels exactly and half of it goes sideways; at k = 1 it is
    // fully reversed, with an equal sideways part. The rescaling below restores the horizontal
    // length.
    Vec2 bent = m - out * (outward * 2.0f * k) + side * (outward * k);
    const float bentLength = bent.length();
    if (bentLength < 1e-6f) return move;
    bent = bent * (length / bentLength);
    return {bent.x, move.y, bent.y};
}

Vec3 SiteBoundary::HoldVelocity(Vec3 position, Vec3 velocity) const {
    if (radius_ <= 0.0f) return velocity;
    const Vec2 offset{position.x - centre_.x, position.z - centre_.y};
    const float r = offset.length();
    if (r < radius_ || r < 1e-4f) return velocity;
    const Vec2 out = offset * (1.0f / r);
    Vec2 v{velocity.x, velocity.z};
    const float outward = Vec2::dot(v, out);
    if (outward > 0.0f) v = v - out * outward;
    // The drift is added to any inward speed: 0.5 units beyond the edge gives 1 unit per second,
    // and from 1 unit on the cap of 2 holds.
    v = v - out * std::min(kMaxReturnSpeed, (r - radius_) * kReturnRate);
    return {v.x, velocity.y, v.y};
}

}  // namespace dive
