#include "content/diver/diver_model.hpp"

#include <memory>

#include "platform/render/material.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

REEFDIVE_COMPONENT(DiverModel);

namespace {

struct Dressing {
    const char* joint;
    DiverPart part;
};

constexpr Dressing kDressing[] = {
    {"Hips", DiverPart::Pelvis},         {"Spine", DiverPart::Torso},          {"Tank", DiverPart::Tank},
    {"Head", DiverPart::Head},           {"LeftUpperArm", DiverPart::UpperArm}, {"LeftForearm", DiverPart::Forearm},
    {"RightUpperArm", DiverPart::UpperArm}, {"RightForearm", DiverPart::Forearm}, {"LeftThigh", DiverPart::Thigh},
    {"LeftShin", DiverPart::Shin},       {"LeftFin", DiverPart::Fin},          {"RightThigh", DiverPart::Thigh},
    {"RightShin", DiverPart::Shin},      {"RightFin", DiverPart::Fin},
};

SceneObject* findIn(SceneObject* root, const char* name) {
    for (SceneObject* c : root->children()) {
        if (c->name() == name) return c;
        if (SceneObject* f = findIn(c, name)) return f;
    }
    return nullptr;
}

// One material for every diver: the colours are in the vertices, so divers share it and draw together.
MaterialPtr diverMaterial() {
    static std::weak_ptr<Material> shared;
    if (MaterialPtr m = shared.lock()) return m;
    auto m = std::make_shared<Material>("Lit");
    m->name = "diver";
    shared = m;
    return m;
}

}  // namespace

void dressDiver(SceneObject* body, const DiverColors& colors) {
    MaterialPtr material = diverMaterial();
    for (const Dressing& d : kDressing) {
        SceneObject* joint = findIn(body, d.joint);
        if (!joint) continue;
        auto* r = joint->getComponent<MeshRenderer>();
        if (!r) r = joint->addComponent<MeshRenderer>();
        r->mesh = sharedDiverMesh(d.part, colors);
        r->material = material;
    }
}

SceneObject* buildDiver(SceneObject* parent, const DiverColors& colors) {
    SceneObject* body = buildDiverSkeleton(parent);
    dressDiver(body, colors);
    return body;
}

void DiverModel::visit(Fields& f) {
    f("suitColor", suitColor);
    f("vestColor", vestColor);
    f("tankColor", tankColor);
    f("finColor", finColor);
}

void DiverModel::created() {
    DiverColors colors;
    colors.suit = suitColor;
    colors.vest = vestColor;
    colors.tank = tankColor;
    colors.fin = finColor;
    // A copy of a live diver arrives with its body already there (posed as the original was), but the copied
    // renderers carry no meshes: dress it again rather than build a second one.
    for (SceneObject* c : object().children())
        if (c->name() == kDiverBodyName) {
            body_.reset(c);
            dressDiver(c, colors);
            return;
        }
    body_.reset(buildDiver(objectPtr(), colors));
}

}  // namespace dive
