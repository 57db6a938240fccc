/*
 * Fits scene objects with the shared chest, treasure and flare meshes as their components are
 * created. Each created() adds a renderer to its own object; the chest also gets a collider and a
 * lid child. Meshes and materials are shared between instances, so what differs per object, such
 * as the flare's tint, is set on the renderer.
 */
#include "content/chest/chest_model.hpp"

#include "platform/physics/box_collider.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/world.hpp"

namespace dive {

REEFDIVE_COMPONENT(ChestModel);
REEFDIVE_COMPONENT(TreasureModel);
REEFDIVE_COMPONENT(FlareModel);

namespace {
const MaterialPtr& litMaterial(const char* name) {
    // One material per kind of prop, so every chest batches with the others. Never destroyed, like the meshes.
    static auto* chest = new MaterialPtr(std::make_shared<Material>("Lit"));
    static auto* treasure = new MaterialPtr(std::make_shared<Material>("Lit"));
    // Any name other than "chest" selects the treasure material and renames it.
    MaterialPtr& m = std::string_view(name) == "chest" ? *chest : *treasure;
    m->name = name;
    return m;
}
}  // namespace

void ChestModel::created() {
    SceneObject& root = object();
    auto* body = root.addComponent<MeshRenderer>();
    body->mesh = chestBodyMesh();
    body->material = litMaterial("chest");
    // A lid already in the template keeps its own position and layer and only gains the renderer.
    SceneObject* lid = root.find("Lid");
    if (!lid) {
        lid = createObject("Lid", &root);
        lid->setLayer(root.layer());
        lid->setLocalPosition(chest::kHinge);
    }
    auto* lr = lid->addComponent<MeshRenderer>();
    lr->mesh = chestLidMesh();
    lr->material = litMaterial("chest");
    auto* box = root.addComponent<BoxCollider>();
    // The box covers the body alone; the lid gets no collider here.
    box->setCenter({chest::kCentreX, chest::kBodyHeight * 0.5f, 0});
    box->setSize({chest::kWidth, chest::kBodyHeight, chest::kDepth});
}

void TreasureModel::visit(Fields& f) { f.enumField("kind", kind, kTreasureKindNames); }

void TreasureModel::created() {
    auto* r = object().addComponent<MeshRenderer>();
    // The kind is read once, so changing it afterwards does not swap the mesh.
    r->mesh = treasureMesh(kind);
    r->material = litMaterial("treasure");
}

void FlareModel::visit(Fields& f) { f("color", color); }

void FlareModel::created() {
    // Built when the first flare is created, then shared by all later ones.
    static auto* material = [] {
        auto* m = new MaterialPtr(std::make_shared<Material>("UnlitAdditive"));
        (*m)->name = "flare";
        (*m)->setMainTexture(flareTexture());
        (*m)->setFloat("_Fog", 1.0f);
        (*m)->cull = CullMode::Off;
        return m;
    }();
    auto* r = object().addComponent<MeshRenderer>();
    r->mesh = flareMesh();
    r->material = *material;
    r->color = color;
    r->castShadows = false;
}

}  // namespace dive
