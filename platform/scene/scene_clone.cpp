// Cloning templates and live objects at run time.
#include "platform/log/log.hpp"
#include "platform/scene/scene_desc.hpp"

namespace dive {

namespace {

SceneObject* cloneTemplate(const ObjectTemplate& t, SceneObject* parent, const Vec3* pos, const Quat* rot) {
    const auto& roots = t.body().roots;
    if (roots.size() != 1) {
        logError("cannot clone '", t.name(), "': it holds ", roots.size(), " objects, not one");
        return nullptr;
    }
    World& w = World::get();
    w.beginBatch();
    SceneObject* root = nullptr;
    try {
        root = buildRoots(roots, t.file(), roots[0].name + "(Clone)").front();
    } catch (const SceneError& e) {
        w.endBatch();
        logError("cannot clone '", roots[0].name, "': ", e.what());
        return nullptr;
    }
    if (parent) root->setParent(parent, pos != nullptr);
    if (pos) root->setPosition(*pos);
    if (rot) root->setRotation(*rot);
    w.endBatch();
    return root;
}

}  // namespace

SceneObject* clone(const ObjectTemplate& t, SceneObject* parent) { return cloneTemplate(t, parent, nullptr, nullptr); }

SceneObject* clone(const ObjectTemplate& t, Vec3 position, Quat rotation, SceneObject* parent) {
    return cloneTemplate(t, parent, &position, &rotation);
}

std::shared_ptr<const ObjectTemplate> makeTemplate(const SceneObject& original) {
    auto body = std::make_shared<TemplateBody>();
    body->roots.push_back(describeLive(original));
    return std::make_shared<ObjectTemplate>(original.name(), original.name(), std::move(body));
}

// A live object is cloned through a template of its current state.
SceneObject* clone(const SceneObject& original, SceneObject* parent) {
    return cloneTemplate(*makeTemplate(original), parent, nullptr, nullptr);
}

SceneObject* clone(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
    return cloneTemplate(*makeTemplate(original), parent, &position, &rotation);
}

}  // namespace dive
