/*
 * Turns an object with a kind and a few settings into a complete animal when it is created. The
 * collider goes on the object itself, while the meshes go on child objects, so the body can be
 * rolled and the flippers moved without turning the collider. The settings and the object's scale
 * are read once at creation, so they must be in place by then; later changes do not rebuild the
 * parts.
 */
#include "content/animals/large_animal_model.hpp"

#include "content/fish/fish_swim.hpp"
#include "platform/animation/clip_player.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/world.hpp"

namespace dive {

REEFDIVE_COMPONENT(LargeAnimalModel);

namespace {

SceneObject* part(SceneObject& animal, const char* name, Vec3 at, Quat rotation, Vec3 scale = Vec3::one()) {
    SceneObject* o = createObject(name, &animal);
    o->setLayer(animal.layer());
    o->setLocalPosition(at);
    o->setLocalRotation(rotation);
    o->setLocalScale(scale);
    return o;
}

// The turtle's front flippers beat down and back, then feather up and forward.
ClipDef paddleClip() {
    ClipDef c;
    c.name = "paddle";
    c.wrap = ClipWrap::Loop;
    c.length = 2.8f;
    c.relative = true;
    c.interpolation = ClipInterpolation::Smooth;
    // Mirroring across x = 0 reverses turns about y and z but not about x, so only those two carry
    // `side`. At 0.9 s the right flipper has (0, 25, -35) and the left (0, -25, 35). The first and
    // last keys match, so the loop closes without a jump.
    auto track = [](const char* target, float side) {
        ClipTrack t;
        t.target = target;
        t.rotation = {{0.0f, {0, 0, 0}},
                      {0.9f, {0, 25 * side, -35 * side}},
                      {1.7f, {15, 30 * side, -10 * side}},
                      {2.8f, {0, 0, 0}}};
        return t;
    };
    // These targets are the names created() gives the flipper objects; change both together.
    c.tracks = {track("FlipperRight", 1.0f), track("FlipperLeft", -1.0f)};
    return c;
}

}  // namespace

void LargeAnimalModel::visit(Fields& f) {
    // The name list follows the order of the enum, so a new kind needs its name at the same
    // position.
    f.enumField("kind", kind, kLargeAnimalKindNames);
    f("farDistance", farDistance);
    f("swimSpeed", swimSpeed);
}

// A positive setting wins; zero or less falls back to a distance that grows with the animal's
// length. A scale of 3 gives 12 * 3 + 10 = 46 metres.
float LargeAnimalModel::FarDistance() const {
    if (farDistance > 0.0f) return farDistance;
    // Where the near level's detail stops showing: a few hundred pixels of animal at most.
    const float length = object().worldScale().z;
    return 12.0f * length + 10.0f;
}

void LargeAnimalModel::created() {
    SceneObject& self = object();
    // A collider already on the object is kept. The sizes below are in the mesh's own units, about
    // one per animal length.
    if (!self.getComponent<Collider>()) {
        if (kind == LargeAnimalKind::Loggerhead) {
            auto* box = self.addComponent<BoxCollider>();
            box->setCenter({0, 0.03f, 0.04f});
            box->setSize({0.66f, 0.22f, 0.9f});
            box->setTrigger(true);
        } else {
            auto* capsule = self.addComponent<CapsuleCollider>();
            capsule->setDirection(CapsuleCollider::Direction::Z);
            capsule->setCenter({0, 0.02f, -0.02f});
            capsule->setRadius(kind == LargeAnimalKind::HumpbackWhale ? 0.13f : 0.11f);
            capsule->setHeight(1.15f);
            capsule->setTrigger(true);
        }
    }
    SceneObject* body = part(self, "Body", {}, largeAnimalBodyRoll(kind));
    auto* r = body->addComponent<MeshRenderer>();
    r->mesh = largeAnimalMesh(kind, AnimalDetail::Near);
    r->lods = {{largeAnimalMesh(kind, AnimalDetail::Far), FarDistance()}};
    r->material = largeAnimalMaterial(kind);
    // A whale far off in the blue casts nothing anyone sees.
    r->castShadows = kind != LargeAnimalKind::HumpbackWhale;
    if (kind == LargeAnimalKind::Loggerhead) {
        for (auto [name, side] : {std::pair{"FlipperRight", 1.0f}, std::pair{"FlipperLeft", -1.0f}}) {
            // A scale of -1 in x mirrors the left flipper. That also reverses its winding, which
            // the material allows because it culls neither side.
            SceneObject* flipper = part(self, name, {0.24f * side, 0.0f, 0.22f}, Quat::identity(), {side, 1, 1});
            auto* fr = flipper->addComponent<MeshRenderer>();
            fr->mesh = turtleFlipperMesh();
            fr->material = largeAnimalMaterial(kind);
        }
        // An existing player, a clip already named "paddle" and a clip already chosen all take
        // precedence over the defaults.
        auto* player = self.getComponent<ClipPlayer>();
        if (!player) player = self.addComponent<ClipPlayer>();
        if (!player->state("paddle")) player->addClip(paddleClip());
        if (player->clip.empty()) player->clip = "paddle";
    }
    // The turtle has no body wave, so swimSpeed is not used for it here.
    if (swimsWithBodyWave(kind)) setSwimRate(self, swimSpeed);
}

}  // namespace dive
