/*
 * Places a hull in two halves, a mast and loose drums around the component's object when the scene
 * is created. Each half gets its centre from the gap and its own heading, then restingPose()
 * settles it on the seabed. The mast is placed relative to the stern, so the stern comes first;
 * the drums scatter about the break, and they alone depend on the seed.
 */
#include "environment/wreck.hpp"

#include <algorithm>
#include <cmath>

#include "content/landmarks/wreck_meshes.hpp"
#include "content/landmarks/pieces.hpp"
#include "platform/math/random.hpp"
#include "platform/render/render_group.hpp"
#include "platform/scene/registry.hpp"

namespace dive {

REEFDIVE_COMPONENT(Wreck);

void Wreck::visit(Fields& f) {
    f("seed", seed);
    f("gap", gap);
    f("bowYaw", bowYaw);
    f("bowList", bowList);
    f("sternList", sternList);
    f("sink", sink);
    f("drums", drums);
    f("farDistance", farDistance);
}

namespace {
// A hull piece resting on the seabed along its length: its keel line at the lowest ground under it, pitched to
// the slope from one end to the other, rolled by its list.
Quat restingPose(Vec3& centre, float yawDegrees, float halfLength, float list, float sink, float fallback) {
    const Quat yaw = Quat::euler(0.0f, yawDegrees, 0.0f);
    const Vec3 fore = centre + yaw * Vec3{0, 0, halfLength}, aft = centre - yaw * Vec3{0, 0, halfLength};
    const float hFore = landmark::groundAt(fore.x, fore.z, fallback), hAft = landmark::groundAt(aft.x, aft.z, fallback);
    // Positive pitch lowers the fore end: with the fore ground 1 lower and a half length of 10,
    // atan2(1, 20) gives about 2.9 degrees.
    const float pitch = std::atan2(hAft - hFore, 2.0f * halfLength) * kRad2Deg;
    // In a hollow the lowest ground under the hull decides, over a hump the mean of the two ends,
    // so the ends do not hover.
    centre.y = std::min(landmark::lowestUnder(centre, yaw, wreck::kHalfBeam * 0.6f, halfLength * 0.9f, fallback),
                        (hFore + hAft) * 0.5f) - sink;
    return Quat::euler(pitch, yawDegrees, list);
}
}  // namespace

void Wreck::created() {
    SceneObject& root = object();
    if (!root.getComponent<RenderGroup>()) root.addComponent<RenderGroup>()->margin = 1.0f;
    const Vec3 at = root.position();
    const float heading = root.rotation().eulerAngles().y;
    const Quat yaw = Quat::euler(0.0f, heading, 0.0f);
    const float fallback = at.y;

    // Half the length of each piece, measured from the break. If the length were 40 and the break
    // at 4, the stern would get 12 and the bow 8.
    const float sternHalf = (wreck::kBreakZ + wreck::kLength * 0.5f) * 0.5f;
    const float bowHalf = (wreck::kLength * 0.5f - wreck::kBreakZ) * 0.5f;
    const float far = std::max(farDistance, 5.0f);

    Vec3 stern = at - yaw * Vec3{0, 0, gap * 0.5f + sternHalf};
    const Quat sternPose = restingPose(stern, heading, sternHalf, sternList, sink, fallback);
    landmark::place(root, {"Stern", wreckMesh(WreckPart::Stern), wreckFarMesh(WreckPart::Stern), far, landmark::Solid::Mesh},
                    stern, sternPose);

    const float bowHeading = heading + bowYaw;
    // Half the gap is walked along the ship's heading, the rest along the bow's own, so bowYaw
    // swings the bow about its torn end and not its middle. A gap of 7 puts that end 3.5 ahead of
    // the object.
    Vec3 bow = at + yaw * Vec3{0, 0, gap * 0.5f} + Quat::euler(0.0f, bowHeading, 0.0f) * Vec3{0, 0, bowHalf};
    const Quat bowPose = restingPose(bow, bowHeading, bowHalf, bowList, sink, fallback);
    landmark::place(root, {"Bow", wreckMesh(WreckPart::Bow), wreckFarMesh(WreckPart::Bow), far, landmark::Solid::Mesh}, bow,
                    bowPose);

    // The main mast tore off at its foot and lies on the sand off the stern's port side.
    Vec3 mast = stern + yaw * Vec3{-wreck::kHalfBeam - 5.0f, 0, 4.0f};
    mast.y = landmark::lowestUnder(mast, Quat::euler(0.0f, heading + 65.0f, 0.0f), 0.4f, 5.5f, fallback) - 0.1f;
    landmark::place(root, {"Mast", wreckMesh(WreckPart::Mast), wreckFarMesh(WreckPart::Mast), far * 0.7f, landmark::Solid::Box},
                    mast, Quat::euler(0.0f, heading + 65.0f, 0.0f));

    // Drums spilled from the broken holds, round the gap.
    Rng rng(static_cast<uint64_t>(seed) * 2654435761u + 3u);
    for (int i = 0; i < drums; ++i) {
        const float a = rng.range(0.0f, 360.0f) * kDeg2Rad, r = rng.range(2.0f, gap * 0.5f + 9.0f);
        // An oval, wider across the ship than along it: r = 10 at 90 degrees lands 6 ahead, at 0
        // degrees 10 plus 0.6 of the half beam to the side.
        Vec3 p = at + yaw * Vec3{std::cos(a) * (r + wreck::kHalfBeam * 0.6f), 0, std::sin(a) * r * 0.6f};
        p.y = landmark::groundAt(p.x, p.z, fallback) - 0.05f;
        const bool lying = rng.value() < 0.6f;
        const Quat q = Quat::euler(lying ? 90.0f : rng.range(-8.0f, 8.0f), rng.range(0.0f, 360.0f), 0.0f);
        // A drum on its side has its origin raised to 0.25 above the ground; an upright one stays
        // sunk by 0.05.
        if (lying) p.y += 0.3f;
        landmark::place(root, {"Drum", wreckMesh(WreckPart::Drum), wreckFarMesh(WreckPart::Drum), far * 0.5f, landmark::Solid::None},
                        p, q);
    }
}

}  // namespace dive
