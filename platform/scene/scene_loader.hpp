#pragma once
// Scene files and object templates (JSON under assets/). A scene file:
//   { "objects": [ { "name": "Menu", "tag": "", "layer": 0, "active": true,
//                    "position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1],
//                    "components": [ { "type": "Menu", "enabled": true, "fields": { ... } } ],
//                    "children": [ ... ] } ] }
// A template file has one root object: { "object": { ... } }.
// Field values: numbers, bools, strings, [x,y(,z)] vectors, [r,g,b(,a)] or "#rrggbb" colours, Euler [x,y,z] for
// rotations, enum names, object references as paths from the file's roots ("Canvas/Panel"), component references
// as the path of the object carrying it, template references as template names ("fish" ->
// templates/fish.json), events as [ { "target": path, "component": "Type", "op": "Name" } ].
// A bad file is rejected whole: nothing of it is built and the message names the file, the object path and the
// field.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/scene/world.hpp"

namespace dive {

class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ObjectDesc;

// A tree of objects that can be cloned.
class ObjectTemplate {
public:
    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }
    std::shared_ptr<const ObjectDesc> desc() const { return desc_; }

private:
    friend class SceneLoader;
    std::string name_, file_;
    std::shared_ptr<const ObjectDesc> desc_;
};

class SceneLoader {
public:
    // Loads "assets/scenes/<name>.json" in place of the current scene; false (with the error logged) when the file
    // is bad, in which case the current scene stays as it was.
    static bool loadScene(const std::string& name);
    // Builds a scene from JSON text (tests); throws SceneError. The current scene is replaced.
    static void loadSceneFromText(const std::string& text, const std::string& fileName, const std::string& name);
    // Loads or returns a cached template by name ("fish" -> templates/fish.json); throws SceneError.
    static std::shared_ptr<const ObjectTemplate> loadTemplate(const std::string& name);
    static std::shared_ptr<const ObjectTemplate> templateFromText(const std::string& text, const std::string& name);
    static void clearTemplateCache();
    // Installs loadScene as the engine's scene loader.
    static void install();
    static const std::string& lastError();
    static void attachDesc(ObjectTemplate& t, const std::string& name, std::shared_ptr<const ObjectDesc> desc);
};

// Cloning. The clone is named after the template plus "(Clone)", joins the current scene, and is created at once;
// it starts before its first update.
SceneObject* clone(const ObjectTemplate& t, SceneObject* parent = nullptr);
SceneObject* clone(const ObjectTemplate& t, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
inline SceneObject* clone(const TemplateRef& t, SceneObject* parent = nullptr) {
    return t ? clone(*t.ptr, parent) : nullptr;
}
inline SceneObject* clone(const TemplateRef& t, Vec3 position, Quat rotation, SceneObject* parent = nullptr) {
    return t ? clone(*t.ptr, position, rotation, parent) : nullptr;
}
// Clones a live object with its children; references inside the copied tree point at the copies.
SceneObject* clone(const SceneObject& original, SceneObject* parent = nullptr);
SceneObject* clone(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
// Makes a template from a live object (its current state).
std::shared_ptr<const ObjectTemplate> makeTemplate(const SceneObject& original);

}  // namespace dive
