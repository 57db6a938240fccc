#pragma once
// The loader's own description of a file's objects, between the JSON text and the built scene objects. Private to
// platform/scene: the parser and the template expander write it, the builder reads it, the writer makes it from
// live objects.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/scene/registry.hpp"
#include "platform/scene/scene_loader.hpp"

namespace dive {

using json = nlohmann::json;

// Bounds on what one file may make the loader do, so that a hostile file gets an error, not a crash, a hang or all
// of the machine's memory. Counts are of the file once every template it places is expanded.
inline constexpr size_t kMaxFileBytes = 16u << 20;
inline constexpr int kMaxJsonDepth = 256;
inline constexpr int kMaxObjectDepth = 64;
inline constexpr size_t kMaxObjectsPerFile = 100000;
inline constexpr size_t kMaxComponentsPerFile = 400000;
// Components of one object: finding one by type scans them, for every event call and reference made to it.
inline constexpr size_t kMaxComponentsPerObject = 256;
// Values in component fields (each number, string, list and record counts one) and the bytes of their texts: a
// template placed many times repeats its fields in every copy.
inline constexpr size_t kMaxFieldValuesPerFile = 4000000;
inline constexpr size_t kMaxFieldTextBytesPerFile = 64u << 20;
inline constexpr size_t kMaxTemplateNesting = 16;
// Items of one list field.
inline constexpr size_t kMaxListItems = 65536;
// Object names, tags and template names; every message and path repeats them.
inline constexpr size_t kMaxNameBytes = 256;

// What a file or a template amounts to once expanded, against the bounds above.
struct ExpandedSize {
    size_t objects = 0;
    size_t components = 0;
    size_t fieldValues = 0;
    size_t fieldTextBytes = 0;
};

// Where a layer of fields was written when that is not the built file's own entry for the object.
struct FieldOrigin {
    std::string file;
    std::string templateName;  // with overridePath: the placed template the override was made on
    std::string overridePath;
};

// One set of field values for a component. A component written in a template and overridden where the template is
// placed has several, applied in order; each resolves its object paths in the file it was written in.
struct FieldLayer {
    std::shared_ptr<const json> fields;
    // How many placed-template boundaries to climb from the component's object to reach the file the layer was
    // written in (0: the innermost placed template holding the object, or the built file when there is none).
    int scopeUp = 0;
    std::shared_ptr<const FieldOrigin> origin;  // null: written in the file being parsed
};

// A root of a placed template. One object can be the root of several nested placements (a template whose root is
// itself a placed template); they are listed innermost first.
struct Placement {
    int id = 0;                 // shared by the roots of one placement; unique within one expanded file
    std::string templateName;
    std::string nameInTemplate;  // the name the template's own paths call this root by
};

struct ObjectDesc {
    std::string name;
    std::string tag = "";
    int layer = 0;
    bool active = true;
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::one();
    struct Comp {
        const ComponentType* type = nullptr;
        bool enabled = true;
        std::vector<FieldLayer> layers;
    };
    std::vector<Comp> components;
    std::vector<ObjectDesc> children;
    std::vector<Placement> placements;
    // Live targets outside a cloned tree, kept as they are (on the root of a description made from live objects).
    std::shared_ptr<std::vector<Ref<SceneObject>>> externalObjects;
    std::shared_ptr<std::vector<Ref<Component>>> externalComponents;
    std::shared_ptr<std::vector<TemplateRef>> externalTemplates;
};

// What a template file holds once read and expanded: one root (which can be cloned) or a group of roots.
struct TemplateBody {
    std::vector<ObjectDesc> roots;
    ExpandedSize size;
    int height = 0;  // levels of objects from the roots down (1: roots alone)
};

// Shared helpers (scene_parse.cpp).
[[noreturn]] void failAt(const std::string& file, const std::string& objPath, const std::string& what);
std::string jsonTypeName(const json& j);
// What a value is, for "got ..." in messages: the number itself, or its kind ("a string", "a list of 2").
std::string describeFound(const json& j);
json parseJsonText(const std::string& text, const std::string& file);
// Empty when `j` is a list of minN..maxN numbers that a float holds; else what was found instead.
std::string readFloats(const json& j, float* out, size_t minN, size_t maxN, size_t& n);
// Empty when `j` is an integer in lo..hi; else what was found instead.
std::string readInteger(const json& j, int64_t lo, int64_t hi, int64_t& out);
Vec3 readVec3(const json& j, const std::string& file, const std::string& path, const char* key);
std::string joinPath(const std::string& parent, const std::string& name);
// Fails unless `name` is a name an object may have (non-empty, no '/', at most kMaxNameBytes).
void checkName(const std::string& name, const std::string& file, const std::string& path, const std::string& what);

// Parsing (scene_parse.cpp): a list of object entries, plain or template placements, expanded into descriptions.
struct ParseState {
    std::string file;
    ExpandedSize total;
};
// Adds to the file's expanded size; fails (naming the file, the place and `what` was added) past a bound.
void addToTotal(ParseState& st, const ExpandedSize& more, const std::string& path, const std::string& what);
// The values and text bytes of one layer of fields.
ExpandedSize fieldsSize(const json& fields);
void parseEntries(const json& list, ParseState& st, const std::string& parentPath, int scopeUp, int depth,
                  std::vector<ObjectDesc>& out);
void parseComponents(const json& list, ParseState& st, const std::string& path, int scopeUp,
                     const std::shared_ptr<const FieldOrigin>& origin, std::vector<ObjectDesc::Comp>& out);
// The placement keys an object entry shares with a plain object: tag, layer, active, position, rotation, scale.
void readPlacementKeys(const json& j, const std::string& file, const std::string& path, ObjectDesc& d);
// Fails when two entries of one list share a name: paths could not tell them apart.
void checkSiblingNames(const std::vector<ObjectDesc>& list, const std::string& file, const std::string& parentPath,
                       const std::string& where = {});
std::vector<ObjectDesc> parseObjectList(const json& list, ParseState& st);
// Levels of objects in a list of trees (0 for an empty list).
int treeHeight(const std::vector<ObjectDesc>& list);

// Templates (scene_templates.cpp). Expands a placement entry into `out` (its one root, or each root of a group).
void placeTemplate(const json& entry, ParseState& st, const std::string& parentPath, int scopeUp, int depth,
                   std::vector<ObjectDesc>& out);

// Field reading (scene_fields.cpp).
class PathScope {
public:
    virtual ~PathScope() = default;
    // The object at a path as the scope's file writes it, or null.
    virtual SceneObject* find(const std::string& path) const = 0;
    // "this file", "template 'x'": for messages.
    virtual std::string describe() const = 0;
};
enum class ReadPass { Plain, Refs };
struct ReadContext {
    const std::string& file;     // the built file
    // The object's path in the built file; worked out only for a message (paths of a large file would take a lot).
    std::function<std::string()> objPath;
    const FieldLayer& layer;     // for messages: where the layer was written
    const PathScope& scope;
    const ObjectDesc* root = nullptr;  // holds the live targets of a description made from live objects
};
// Reads one layer of fields into a component: plain values on the first pass, references on the second.
void readFields(Component& c, const json& fields, ReadPass pass, const ReadContext& rc);
std::string describeOrigin(const FieldLayer& layer, const std::string& builtFile);

// Building (scene_build.cpp), inside a batch the caller opens: builds the trees and resolves their references; on a
// fault removes everything it made and rethrows. `rootName` renames a single root (clones).
std::vector<SceneObject*> buildRoots(const std::vector<ObjectDesc>& roots, const std::string& file,
                                     const std::string& rootName = {});

// Writing (scene_writer.cpp): a description of a live tree, references inside it as paths.
ObjectDesc describeLive(const SceneObject& original);

}  // namespace dive
