#include "content/props/floating_props.hpp"

#include <array>

#include "content/diver/shape_builder.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/world.hpp"

namespace dive {

REEFDIVE_COMPONENT(FloatingPropModel);

namespace {

const Color kWhite = Color::hex(0xf2f2ee);
const Color kFlagRed = Color::hex(0xd32f2f);
const Color kMetal = Color::hex(0x9aa3aa);
const Color kWood = Color::hex(0x8a6a43);
const Color kDarkWood = Color::hex(0x5e4630);
const Color kRubber = Color::hex(0x3a3f44);

// A marker buoy: a round float half under water, a pole, and the red flag with its white diagonal at the top.
void markerBuoy(ShapeBuilder& b, Color color) {
    b.ellipsoid({0, 0.05f, 0}, {0.42f, 0.34f, 0.42f}, color, 8, 12);
    b.cylinder({0, 0.3f, 0}, {0, 0.42f, 0}, 0.2f, kWhite, true, 10);
    b.cylinder({0, 0.4f, 0}, {0, 2.1f, 0}, 0.035f, kMetal, true, 6);
    // The flag, 0.6 by 0.45, flying off the pole along +x; the white stripe runs corner to corner in steps.
    b.box({0.33f, 1.85f, 0}, {0.3f, 0.225f, 0.012f}, kFlagRed);
    for (int i = 0; i < 6; ++i) {
        const float t = (static_cast<float>(i) + 0.5f) / 6.0f;
        b.box({0.03f + 0.6f * t, 2.075f - 0.45f * t, 0}, {0.055f, 0.045f, 0.016f}, kWhite);
    }
    b.ellipsoid({0, 2.12f, 0}, {0.05f, 0.05f, 0.05f}, kWhite, 4, 6);
}

// An inflatable dinghy, bow toward +z: two side tubes meeting in a rounded bow, a flat floor, a transom and a
// small outboard motor.
void dinghy(ShapeBuilder& b, Color tubes) {
    const float r = 0.22f;
    b.limb({-0.62f, 0.12f, -1.3f}, {-0.5f, 0.14f, 0.8f}, r, r * 0.95f, tubes, 10);
    b.limb({0.62f, 0.12f, -1.3f}, {0.5f, 0.14f, 0.8f}, r, r * 0.95f, tubes, 10);
    b.limb({-0.5f, 0.14f, 0.8f}, {0, 0.2f, 1.4f}, r * 0.95f, r * 0.9f, tubes, 10);
    b.limb({0.5f, 0.14f, 0.8f}, {0, 0.2f, 1.4f}, r * 0.95f, r * 0.9f, tubes, 10);
    const std::array<Vec2, 6> floor{{{-0.55f, -1.3f}, {-0.5f, 0.8f}, {0, 1.3f}, {0.5f, 0.8f}, {0.55f, -1.3f}, {0, -1.35f}}};
    b.slab(floor, -0.02f, 0.06f, kRubber);
    b.box({0, 0.12f, -1.32f}, {0.45f, 0.16f, 0.03f}, kDarkWood);
    b.box({0, 0.38f, -1.42f}, {0.1f, 0.14f, 0.09f}, kRubber);
    b.cylinder({0, 0.25f, -1.45f}, {0, -0.35f, -1.45f}, 0.035f, kMetal, true, 6);
    b.box({0, 0.14f, -0.2f}, {0.5f, 0.025f, 0.13f}, kWood);  // the thwart
}

void crate(ShapeBuilder& b) {
    b.box({0, 0.05f, 0}, {0.32f, 0.26f, 0.32f}, kWood);
    // Slats standing proud of the sides.
    for (float y : {-0.12f, 0.22f}) {
        b.box({0, 0.05f + y, 0.33f}, {0.33f, 0.04f, 0.015f}, kDarkWood);
        b.box({0, 0.05f + y, -0.33f}, {0.33f, 0.04f, 0.015f}, kDarkWood);
        b.box({0.33f, 0.05f + y, 0}, {0.015f, 0.04f, 0.33f}, kDarkWood);
        b.box({-0.33f, 0.05f + y, 0}, {0.015f, 0.04f, 0.33f}, kDarkWood);
    }
}

void log(ShapeBuilder& b) {
    b.cylinder({-1.1f, 0.02f, 0}, {1.1f, 0.02f, 0.05f}, 0.18f, kDarkWood, true, 10);
    b.limb({0.3f, 0.1f, 0.05f}, {0.55f, 0.32f, 0.2f}, 0.05f, 0.02f, kDarkWood, 6);  // a broken-off branch
}

}  // namespace

MeshPtr buildFloatingProp(FloatingPropKind kind, Color color) {
    ShapeBuilder b;
    switch (kind) {
        case FloatingPropKind::MarkerBuoy: markerBuoy(b, color); return b.build("Marker buoy");
        case FloatingPropKind::Dinghy: dinghy(b, color); return b.build("Dinghy");
        case FloatingPropKind::Crate: crate(b); return b.build("Crate");
        case FloatingPropKind::Log: log(b); return b.build("Log");
    }
    return b.build("Floating prop");
}

Vec3 floatingPropSize(FloatingPropKind kind) {
    switch (kind) {
        case FloatingPropKind::MarkerBuoy: return {0.84f, 0.7f, 0.84f};
        case FloatingPropKind::Dinghy: return {1.5f, 0.5f, 2.9f};
        case FloatingPropKind::Crate: return {0.66f, 0.52f, 0.66f};
        case FloatingPropKind::Log: return {2.2f, 0.36f, 0.4f};
    }
    return Vec3::one();
}

void FloatingPropModel::visit(Fields& f) {
    static const char* const kinds[] = {"MarkerBuoy", "Dinghy", "Crate", "Log"};
    f.enumField("kind", kind, kinds);
    f("color", color);
}

void FloatingPropModel::created() {
    auto material = std::make_shared<Material>("Lit");
    material->name = "floating prop";
    SceneObject* part = createObject("Model", &object());
    part->setLayer(object().layer());
    auto* r = part->addComponent<MeshRenderer>();
    r->mesh = buildFloatingProp(kind, color);
    r->material = material;
    // The dinghy is a body on the waves: its box is on its own object, where Buoyancy looks for it.
    if (kind == FloatingPropKind::Dinghy && !getComponent<BoxCollider>())
        object().addComponent<BoxCollider>()->setSize(floatingPropSize(kind));
}

}  // namespace dive
