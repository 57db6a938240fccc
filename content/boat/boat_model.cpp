/*
 * Builds the boat's visible parts and colliders when the component is created. The hull and
 * fittings meshes take the chosen colours and share one material; two boxes stand in for them in
 * physics. The colour fields are read only in created(), so changing them later repaints nothing.
 */
#include "content/boat/boat_model.hpp"

#include "content/boat/boat_shape.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/world.hpp"

namespace dive {

REEFDIVE_COMPONENT(BoatModel);

namespace {
SceneObject* part(SceneObject& boat, const char* name) {
    SceneObject* o = createObject(name, &boat);
    o->setLayer(boat.layer());
    o->setLocalPosition({});
    return o;
}

void addBox(SceneObject& boat, const char* name, Vec3 center, Vec3 size) {
    auto* box = part(boat, name)->addComponent<BoxCollider>();
    box->setCenter(center);
    box->setSize(size);
}
}  // namespace

void BoatModel::visit(Fields& f) {
    f("hullColor", hullColor);
    f("stripeColor", stripeColor);
    f("bottomColor", bottomColor);
    f("deckColor", deckColor);
}

void BoatModel::created() {
    BoatColors colors;
    colors.hull = hullColor;
    colors.stripe = stripeColor;
    colors.bottom = bottomColor;
    colors.deck = deckColor;
    auto material = std::make_shared<Material>("Lit");
    material->name = "boat";
    for (auto [name, mesh] : {std::pair{"Hull", buildBoatHull(colors)}, std::pair{"Fittings", buildBoatFittings(colors)}}) {
        auto* r = part(object(), name)->addComponent<MeshRenderer>();
        r->mesh = mesh;
        r->material = material;
    }
    using namespace boat;
    // The hull up to the deck (the walking surface), and the cabin standing on it.
    const float keel = keelAt(0.0f);
    // keelAt(0) is -0.75 and the deck lies at 0.75, so the box is 1.5 high, centred on y = 0, with
    // its top as the floor.
    addBox(object(), "Deck", {0, (kDeckHeight + keel) * 0.5f, -0.3f},
           {2.0f * (kHalfBeam - kBulwark), kDeckHeight - keel, kBowZ - kSternZ - 1.0f});
    // 1.55 less half of 1.6 is 0.75, the deck height; move this box if kDeckHeight changes.
    addBox(object(), "Cabin", {0, 1.55f, 1.4f}, {1.9f, 1.6f, 2.4f});
}

}  // namespace dive
