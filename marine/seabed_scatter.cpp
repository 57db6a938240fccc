/*
 * Places a ring of template clones on the seabed once, at start. Each pass draws a spot, a
 * template, a yaw and a scale, asks seabedHeightAt for the ground, and clones there as a child of
 * this object; spots without ground are counted and reported together at the end.
 */
#include "marine/seabed_scatter.hpp"

#include <algorithm>
#include <cmath>

#include "marine/seabed_height.hpp"
#include "platform/log/log.hpp"
#include "platform/math/random.hpp"
#include "platform/math/scalar.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_loader.hpp"

namespace dive {
REEFDIVE_COMPONENT(SeabedScatter);

void SeabedScatter::visit(Fields& f) {
    f("templates", templates);
    f("count", count);
    f("radius", radius);
    f("innerRadius", innerRadius);
    f("minScale", minScale);
    f("maxScale", maxScale);
    f("seed", seed);
}

void SeabedScatter::start() {
    std::vector<const TemplateRef*> usable;
    for (const TemplateRef& t : templates)
        if (t) usable.push_back(&t);
    if (usable.empty()) {
        if (count > 0) logWarning("SeabedScatter on '", object().path(), "' has no templates to scatter");
        return;
    }
    Rng rng(static_cast<uint64_t>(seed));
    const Vec3 home = object().position();
    // The loop draws the squared radius and takes its root: from 0 to 100, a draw of 25 gives r =
    // 5, so a quarter of the spots fall in the inner half.
    const float r0 = std::clamp(innerRadius, 0.0f, radius), r1 = std::max(radius, 0.0f);
    int missed = 0;
    for (int i = 0; i < std::clamp(count, 0, 10000); ++i) {
        // Even over the ring's area.
        const float r = std::sqrt(rng.range(r0 * r0, r1 * r1)), a = rng.range(0.0f, 2.0f * kPi);
        const float x = home.x + r * std::cos(a), z = home.z + r * std::sin(a);
        const TemplateRef& t = *usable[static_cast<size_t>(rng.range(0, static_cast<int>(usable.size())))];
        // Drawn before the ground test, so a missed spot uses up its draws too and later spots do
        // not shift.
        const float yaw = rng.range(0.0f, 360.0f), s = rng.range(minScale, maxScale);
        const auto ground = seabedHeightAt(x, z);
        if (!ground) {
            ++missed;
            continue;
        }
        SceneObject* o = clone(t, {x, *ground, z}, Quat::euler(0, yaw, 0), &object());
        o->setLocalScale(Vec3::scale(o->localScale(), Vec3::one() * s));
    }
    if (missed > 0) logWarning("SeabedScatter on '", object().path(), "': no seabed under ", missed, " of its spots");
}

}  // namespace dive
