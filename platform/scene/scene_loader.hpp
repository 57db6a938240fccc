#pragma once
// Scene files and object templates (JSON under assets/).
//
// A scene file (scenes/<name>.json) lists its root objects:
//   { "objects": [ { "name": "Menu", "tag": "", "layer": 0, "active": true,
//                    "position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1],
//                    "components": [ { "type": "Menu", "enabled": true, "fields": { ... } } ],
//                    "children": [ ... ] } ] }
// A template file (templates/<name>.json) has one root object, { "object": { ... } }, which the game can clone, or
// a group of them, { "objects": [ ... ] }, which only files can place.
//
// Field values: numbers, bools, strings, [x,y(,z)] vectors, [r,g,b(,a)] or "#rrggbb" colours, Euler [x,y,z] for
// rotations, enum names, object references as paths from the file's roots ("Canvas/Panel"), component references
// as the path of the object carrying it, template references as template names ("fish" ->
// templates/fish.json), events as [ { "target": path, "component": "Type", "op": "Name" } ].
//
// Placing a template: wherever a file lists an object (its roots, anyone's children), an entry may place a template
// instead and change what differs:
//   { "template": "fish", "name": "Angelfish", "position": [0, -4, 2],       // the root's own keys (one-root templates)
//     "fields":  { "Swimmer": { "speed": 2 } },                                // fields of the root's components
//     "enabled": { "Swimmer": false },
//     "components": [ ... ], "children": [ ... ],                              // added to the root
//     "overrides": {                                                           // objects inside, by path
//       "Fish/Tail": { "active": false, "fields": { "UiImage": { "color": "#ff0000" } }, "children": [ ... ] } } }
// An override may set tag, layer, active, position, rotation, scale, fields and enabled, and add components and
// children; objects inside a template keep their names. Where an object has two components of one type, "Type#2"
// names the second. A group template takes only "overrides". Fields an override sets replace the template's values
// one by one; a list is replaced whole, a nested record merges key by key. Templates may place templates.
//
// Paths. Every file writes paths as it sees its own objects: from its roots, through the names it gave them. So:
//  - inside a template, paths start at the template's own root names ("Fish/Tail"), and they always reach the placed
//    copy, whatever the placing file renamed the root to and however many copies there are;
//  - a file reaches into a template it placed through the placed name and the path inside the template
//    ("Angelfish/Tail"); a group template's roots keep their names ("Boat/Diver" of a placed dive rig);
//  - override paths are written the way the template writes them ("Fish/Tail", even when placed as "Angelfish"),
//    while the values an override sets are the placing file's own: its references are read with the placing file's
//    paths ("Angelfish/Tail", "Canvas/Hud").
// Two siblings of the expanded tree with one name are an error: no path could tell them apart.
//
// A bad file is rejected whole: nothing of it is built, the current scene stays, and the message names the file,
// the object path and the field, and for what came from a template, the template and the override path.
//
// Files are read only when they are regular files (a named pipe in their place is an error, not a wait), and the
// loader bounds what a file may ask of it once its templates are placed: size, nesting, objects, components,
// field values, name lengths (scene_desc.hpp names each bound).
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

struct TemplateBody;

// A tree of objects that can be cloned (or, for a group of several roots, placed in files).
class ObjectTemplate {
public:
    ObjectTemplate(std::string name, std::string file, std::shared_ptr<const TemplateBody> body);
    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }
    // One root: clone() can make it. Several: only scene and template files can place it.
    size_t rootCount() const;
    const TemplateBody& body() const { return *body_; }

private:
    std::string name_, file_;
    std::shared_ptr<const TemplateBody> body_;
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
};

// Cloning. The clone is named after the template plus "(Clone)", joins the current scene, and is created at once;
// it starts before its first update. Null (with the error logged) when the template cannot be built.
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
