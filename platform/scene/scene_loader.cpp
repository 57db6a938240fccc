/*
 * Turns JSON scenes and templates into live objects, and live objects back into templates so that
 * they can be copied. Text first becomes a tree of ObjectDesc, with its structure checked before
 * the world is touched. Building then creates the objects with their plain field values and queues
 * each component, and a second pass over the queue resolves references by path. Both passes run
 * inside an open world batch, so a failed build can be removed before its objects wake. Copying a
 * live object writes it into the same description, with targets outside the tree kept in tables on
 * the root.
 */
#include "platform/scene/scene_loader.hpp"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

#include "platform/log/log.hpp"
#include "platform/scene/assets.hpp"
#include "platform/time/loop.hpp"

namespace dive {

using json = nlohmann::json;

// Describes one object and its subtree without touching the world. A template shares its
// description among all its clones, so building only reads it. Component fields stay raw JSON
// here, and their values are checked when an object is built.
struct ObjectDesc {
    std::string name;
    std::string tag = "";
    int layer = 0;
    bool active = true;
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::one();
    struct Comp {
        // Set before a Comp is added to a description, both when parsing and when copying;
        // buildObject() dereferences it without a test.
        const ComponentType* type = nullptr;
        bool enabled = true;
        // An empty object rather than null, because the reader looks keys up in it. A component
        // without "fields" thus keeps its defaults.
        json fields = json::object();
    };
    std::vector<Comp> components;
    std::vector<ObjectDesc> children;
    // Live targets outside a cloned tree, kept as they are.
    std::shared_ptr<std::vector<Ref<SceneObject>>> externalObjects;
    // Indexed by the "$extc" tokens in the fields. Only the tables of the root description are
    // filled and read, even for tokens deep in the tree.
    std::shared_ptr<std::vector<Ref<Component>>> externalComponents;
    // Holds references that are already loaded, so a copy uses the same template and does not look
    // it up by name again.
    std::shared_ptr<std::vector<TemplateRef>> externalTemplates;
};

namespace {

// Puts the place before the fault, as in "scenes/a.json: object 'Door/Handle': 'components' must
// be a list". The object part is dropped when no path is known yet.
[[noreturn]] void fail(const std::string& file, const std::string& objPath, const std::string& what) {
    std::string msg = file;
    if (!objPath.empty()) msg += ": object '" + objPath + "'";
    msg += ": " + what;
    throw SceneError(msg);
}

std::string typeOf(const json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a bool";
    // Integers also count as numbers, so this test has to come before the general one.
    if (j.is_number_integer()) return "an integer";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "a list";
    return "an object";
}

std::string knownTypes() {
    std::string s;
    for (auto& n : ComponentRegistry::names()) s += (s.empty() ? "" : ", ") + n;
    return s;
}

// On false, out may be partly written and n may be unset, so callers must not use either. On true,
// n tells which of the allowed lengths was found, and entries of out beyond it keep the caller's
// values.
bool readFloats(const json& j, float* out, size_t minN, size_t maxN, size_t& n) {
    if (!j.is_array() || j.size() < minN || j.size() > maxN) return false;
    n = j.size();
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
        if (!std::isfinite(out[i])) return false;  // 1e39 would quietly become infinity
    }
    return true;
}

Vec3 readVec3(const json& j, const std::string& file, const std::string& path, const char* key) {
    float v[3];
    size_t n;
    if (!readFloats(j, v, 3, 3, n)) fail(file, path, std::string("'") + key + "' must be [x, y, z], got " + typeOf(j));
    return {v[0], v[1], v[2]};
}

// Works down the tree without creating anything, so a fault in structure is found before the world
// changes. Until the object's own name is known, errors carry the parent's path.
ObjectDesc parseObject(const json& j, const std::string& file, const std::string& parentPath) {
    if (!j.is_object()) fail(file, parentPath, "an object entry must be a JSON object, got " + typeOf(j));
    ObjectDesc d;
    auto nameIt = j.find("name");
    if (nameIt == j.end() || !nameIt->is_string() || nameIt->get<std::string>().empty())
        fail(file, parentPath, "every object needs a non-empty \"name\"");
    d.name = nameIt->get<std::string>();
    // '/' separates the steps of a path, so an object named "A/B" could not be told from a child
    // "B" of "A".
    if (d.name.find('/') != std::string::npos) fail(file, parentPath, "object name '" + d.name + "' contains '/'");
    std::string path = parentPath.empty() ? d.name : parentPath + "/" + d.name;
    static const std::set<std::string> kKeys = {"name",     "tag",   "layer",      "active",  "position",
                                                "rotation", "scale", "components", "children"};
    // Unknown keys fail, so that a slip such as "postion" is reported instead of leaving the
    // object at its default place.
    for (auto& [k, v] : j.items()) {
        if (!kKeys.count(k))
            fail(file, path,
                 "unknown key '" + k + "' (known: name, tag, layer, active, position, rotation, scale, components, "
                 "children)");
        (void)v;
    }
    if (auto it = j.find("tag"); it != j.end()) {
        if (!it->is_string()) fail(file, path, "'tag' must be a string, got " + typeOf(*it));
        d.tag = it->get<std::string>();
    }
    if (auto it = j.find("layer"); it != j.end()) {
        // The kind is tested before the value is read as an integer. 3.0 is parsed as a
        // floating-point number and is refused, even though it is whole.
        if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 31)
            fail(file, path, "'layer' must be an integer in 0..31");
        d.layer = it->get<int>();
    }
    if (auto it = j.find("active"); it != j.end()) {
        if (!it->is_boolean()) fail(file, path, "'active' must be true or false, got " + typeOf(*it));
        d.active = it->get<bool>();
    }
    if (auto it = j.find("position"); it != j.end()) d.position = readVec3(*it, file, path, "position");
    // Files give Euler angles, but the description holds a quaternion, so describe() can store a
    // live rotation without converting it.
    if (auto it = j.find("rotation"); it != j.end()) d.rotation = Quat::euler(readVec3(*it, file, path, "rotation"));
    if (auto it = j.find("scale"); it != j.end()) d.scale = readVec3(*it, file, path, "scale");
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) fail(file, path, "'components' must be a list");
        for (auto& c : *it) {
            if (!c.is_object()) fail(file, path, "a component entry must be an object");
            auto t = c.find("type");
            if (t == c.end() || !t->is_string()) fail(file, path, "a component needs a \"type\" string");
            ObjectDesc::Comp comp;
            // Looked up while parsing, so component types must be registered before a file is
            // read, and an unknown one fails before any object exists.
            comp.type = ComponentRegistry::find(t->get<std::string>());
            if (!comp.type)
                fail(file, path, "unknown component type '" + t->get<std::string>() + "' (known: " + knownTypes() + ")");
            for (auto& [k, v] : c.items()) {
                if (k != "type" && k != "enabled" && k != "fields")
                    fail(file, path, "component '" + comp.type->name + "': unknown key '" + k +
                                         "' (known: type, enabled, fields)");
                (void)v;
            }
            if (auto e = c.find("enabled"); e != c.end()) {
                if (!e->is_boolean()) fail(file, path, "component '" + comp.type->name + "': 'enabled' must be a bool");
                comp.enabled = e->get<bool>();
            }
            if (auto f = c.find("fields"); f != c.end()) {
                if (!f->is_object()) fail(file, path, "component '" + comp.type->name + "': 'fields' must be an object");
                // A copy, because the parsed document is a local of the caller and is gone by the
                // time a template is cloned.
                comp.fields = *f;
            }
            d.components.push_back(std::move(comp));
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) fail(file, path, "'children' must be a list");
        std::set<std::string> seen;
        // Passing this object's path down gives each child its full path from the root for
        // messages.
        for (auto& ch : *it) d.children.push_back(parseObject(ch, file, path));
    }
    return d;
}

// One build: the objects made so far, by path from the file's roots, and the fields still to resolve.
struct BuildCtx {
    std::string file;
    // What references are looked up in. If siblings share a name, the first one built keeps the
    // path.
    std::unordered_map<std::string, SceneObject*> byPath;
    // Holds all objects built, including those whose path was already taken in byPath, so
    // destroyBuilt() can find them.
    std::unordered_map<const SceneObject*, std::string> pathOf;
    // A component waiting for the reference pass. The Ref lets resolveRefs() notice a component
    // that has gone in the meantime.
    struct Pending {
        Ref<Component> comp;
        // Points into the ObjectDesc being built, which must neither move nor die before
        // resolveRefs() is done.
        const json* fields;
        std::string objPath;
    };
    std::vector<Pending> pending;
    std::vector<Ref<SceneObject>> roots;
    // The description whose external tables the tokens refer to. It must be set before the first
    // field is read, because template fields use it on the plain pass already.
    const ObjectDesc* rootDesc = nullptr;
};

// Plain runs while the tree is still growing, when a reference may name an object that comes
// later. Refs runs once all of them exist.
enum class Pass { Plain, Refs };

// Reads a component's fields from its JSON, one visit per pass. Wrong values end in a SceneError
// that names file, object, component and field, and the build that is under way then removes its
// objects.
class JsonReader final : public Fields {
public:
    JsonReader(BuildCtx& ctx, Pass pass, const json* obj, std::string where, std::string objPath,
               std::string compName)
        : ctx_(ctx), pass_(pass), obj_(obj), where_(std::move(where)), objPath_(std::move(objPath)),
          comp_(std::move(compName)) {}
    // Reader of one list element.
    static JsonReader element(const JsonReader& parent, const json* value, std::string where) {
        JsonReader r(parent.ctx_, parent.pass_, nullptr, std::move(where), parent.objPath_, parent.comp_);
        r.element_ = value;
        return r;
    }

    void field(const char* name, int& v) override {
        if (auto* j = take(name); j && pass_ == Pass::Plain) {
            if (!j->is_number_integer() || j->get<int64_t>() < INT32_MIN || j->get<int64_t>() > INT32_MAX)
                bad(name, "a 32-bit integer", *j);
            v = j->get<int>();
        }
    }
    void field(const char* name, float& v) override {
        if (auto* j = take(name); j && pass_ == Pass::Plain) {
            // Checked after conversion to float, so a number such as 1e39 shows up as infinity and
            // is refused.
            if (!j->is_number() || !std::isfinite(j->get<float>())) bad(name, "a finite number", *j);
            v = j->get<float>();
        }
    }
    void field(const char* name, bool& v) override {
        if (auto* j = take(name); j && pass_ == Pass::Plain) {
            if (!j->is_boolean()) bad(name, "true or false", *j);
            v = j->get<bool>();
        }
    }
    void field(const char* name, std::string& v) override {
        if (auto* j = take(name); j && pass_ == Pass::Plain) {
            if (!j->is_string()) bad(name, "a string", *j);
            v = j->get<std::string>();
        }
    }
    void field(const char* name, Vec2& v) override {
        if (auto* j = take(name); j && pass_ == Pass::Plain) {
            float f[2];
            size_t n;
            if (!readFloats(*j, f, 2, 2, n)) bad(name, "[x, y]", *j);
            v = {f[0], f[1]};
        }
    }
    void field(const char* name, Vec3& v) override {
        if (auto* j = take(name); j && pass_ == Pass::Plain) {
            float f[3];
            size_t n;
            if (!readFloats(*j, f, 3, 3, n)) bad(name, "[x, y, z]", *j);
            v = {f[0], f[1], f[2]};
        }
    }
    void field(const char* name, Quat& v) override {
        if (auto* j = take(name); j && pass_ == Pass::Plain) {
            float f[4];
            size_t n;
            if (!readFloats(*j, f, 3, 4, n)) bad(name, "Euler angles [x, y, z]", *j);
            // JsonWriter stores rotations as four numbers, so a copied object takes the second
            // branch and does not pass through Euler angles.
            v = n == 3 ? Quat::euler(f[0], f[1], f[2]) : Quat{f[0], f[1], f[2], f[3]}.normalized();
        }
    }
    void field(const char* name, Color& v) override {
        if (auto* j = take(name); j && pass_ == Pass::Plain) {
            float f[4] = {0, 0, 0, 1};
            size_t n;
            if (j->is_string()) {
                std::string s = j->get<std::string>();
                bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                          s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
                if (!ok) bad(name, "a colour \"#rrggbb\" or \"#rrggbbaa\"", *j);
                // The test above leaves six or eight hex digits, so stoul() cannot fail and the
                // result fits in 32 bits.
                unsigned long x = std::stoul(s.substr(1), nullptr, 16);
                if (s.size() == 7) x = (x << 8) | 0xff;
                // Takes one byte each from the top down: "#336699cc" gives 51, 102, 153 and 204,
                // which are 0.2, 0.4, 0.6 and 0.8 after division by 255.
                v = {((x >> 24) & 255) / 255.0f, ((x >> 16) & 255) / 255.0f, ((x >> 8) & 255) / 255.0f,
                     (x & 255) / 255.0f};
                return;
            }
            if (!readFloats(*j, f, 3, 4, n)) bad(name, "a colour [r, g, b, a]", *j);
            v = {f[0], f[1], f[2], f[3]};
        }
    }
    void field(const char* name, Ref<SceneObject>& v) override {
        const json* j = take(name);
        if (!j) return;
        if (pass_ == Pass::Plain) {
            if (!j->is_null() && !j->is_string() && !isExternal(*j, "$ext")) bad(name, "an object path", *j);
            return;
        }
        v.reset(resolveObject(name, *j));
    }
    void field(const char* name, TemplateRef& v) override {
        const json* j = take(name);
        if (!j || pass_ != Pass::Plain) return;
        if (j->is_null()) {
            v = {};
            return;
        }
        // Such tokens come from JsonWriter, which stores the template reference itself in the
        // root's table. The index has to be valid, since there is no name to fall back on.
        if (isExternal(*j, "$tpl")) {
            size_t i = (*j)["$tpl"].get<size_t>();
            auto& ext = ctx_.rootDesc->externalTemplates;
            if (!ext || i >= ext->size()) bad(name, "a template", *j);
            v = (*ext)[i];
            return;
        }
        if (!j->is_string()) bad(name, "a template name", *j);
        v.name = j->get<std::string>();
        try {
            // Loading only parses the other template; its component fields are read when it is
            // cloned. Two templates may therefore name each other without endless loading.
            v.ptr = SceneLoader::loadTemplate(v.name);
        } catch (const SceneError& e) {
            fail(ctx_.file, objPath_, here(name) + ": template '" + v.name + "' cannot be loaded: " + e.what());
        }
    }
    void field(const char* name, SceneEvent& v) override {
        const json* j = take(name);
        if (!j) return;
        if (!j->is_array()) bad(name, "a list of { target, component, op }", *j);
        if (pass_ == Pass::Plain) {
            for (auto& c : *j) {
                // The shape is checked in full on the first pass, because the second reads these
                // keys from a const value without looking whether they exist.
                if (!c.is_object() || !c.contains("target") || !c.contains("component") || !c.contains("op") ||
                    !c["component"].is_string() || !c["op"].is_string())
                    bad(name, "a list of { target, component, op }", c);
            }
            return;
        }
        // Calls set by the component itself are dropped, so that the file's list stands alone.
        v.calls.clear();
        for (size_t i = 0; i < j->size(); ++i) {
            const json& c = (*j)[i];
            std::string at = std::string(name) + "[" + std::to_string(i) + "]";
            SceneObject* target = resolveObject(at.c_str(), c["target"]);
            std::string type = c["component"].get<std::string>(), opName = c["op"].get<std::string>();
            Component* comp = nullptr;
            for (auto& cc : target->components())
                if (type == cc->typeName()) comp = cc.get();
            if (!comp) fail(ctx_.file, objPath_, here(at.c_str()) + ": object '" + target->name() + "' has no '" + type + "'");
            // Collects operation names through a visit of the target, without running them. A
            // misspelt operation is thus found while loading and not when the event fires.
            struct Has final : NullFields {
                const std::string& want;
                bool found = false;
                explicit Has(const std::string& w) : want(w) {}
                void operation(const char* n, std::function<void()>) override { found = found || want == n; }
            } has(opName);
            comp->visit(has);
            if (!has.found) fail(ctx_.file, objPath_, here(at.c_str()) + ": '" + type + "' has no operation '" + opName + "'");
            v.calls.push_back({Ref<SceneObject>(target), type, opName});
        }
    }
    void componentRef(const char* name, ComponentRefAccess& access) override {
        const json* j = take(name);
        if (!j) return;
        if (pass_ == Pass::Plain) {
            if (!j->is_null() && !j->is_string() && !isExternal(*j, "$ext") && !isExternal(*j, "$extc"))
                bad(name, "the path of an object carrying the component", *j);
            return;
        }
        if (j->is_null()) {
            // An explicit null clears the field, unlike an absent key, which leaves it unchanged.
            access.assign(nullptr);
            return;
        }
        if (isExternal(*j, "$extc")) {
            size_t i = (*j)["$extc"].get<size_t>();
            auto& ext = ctx_.rootDesc->externalComponents;
            // Hands over the very component that the original pointed at. The field keeps its
            // value if the index is outside the table.
            if (ext && i < ext->size()) access.assign((*ext)[i].get());
            return;
        }
        SceneObject* o = resolveObject(name, *j);
        if (!o) return;
        // A path names an object, not a component, so the first component the field accepts is
        // taken.
        for (auto& c : o->components())
            if (access.assign(c.get())) return;
        fail(ctx_.file, objPath_, here(name) + ": object '" + o->name() + "' has no component of the type this field needs");
    }
    void enumeration(const char* name, int& v, std::span<const char* const> names) override {
        const json* j = take(name);
        if (!j || pass_ != Pass::Plain) return;
        std::string list;
        for (auto* n : names) list += (list.empty() ? "" : ", ") + std::string(n);
        if (j->is_string()) {
            for (size_t i = 0; i < names.size(); ++i)
                if (j->get<std::string>() == names[i]) {
                    v = static_cast<int>(i);
                    return;
                }
            fail(ctx_.file, objPath_, here(name) + ": '" + j->get<std::string>() + "' is not one of " + list);
        }
        // An index is accepted as well as a name, because JsonWriter stores enumerations by
        // number. The negative test comes first, so that the unsigned comparison sees no wrapped
        // value.
        if (!j->is_number_integer() || j->get<int64_t>() < 0 || j->get<size_t>() >= names.size())
            bad(name, "one of " + list, *j);
        v = j->get<int>();
    }
    void list(const char* name, ListAccess& access) override {
        const json* j = take(name);
        if (!j) return;
        if (!j->is_array()) bad(name, "a list", *j);
        if (pass_ == Pass::Plain) access.resize(j->size());
        // The reference pass does not resize, so the loop is also bounded by the size the
        // component reports.
        for (size_t i = 0; i < j->size() && i < access.size(); ++i) {
            JsonReader r = element(*this, &(*j)[i], joined(name) + "[" + std::to_string(i) + "]");
            access.visitElement(i, r);
        }
    }
    void record(const char* name, const std::function<void(Fields&)>& visitRecord) override {
        const json* j = take(name);
        if (!j) return;
        if (!j->is_object()) bad(name, "an object of fields", *j);
        JsonReader r(ctx_, pass_, j, joined(name), objPath_, comp_);
        // The nested check has to follow the visit, since the visit tells it which names exist.
        visitRecord(r);
        r.checkUnknown();
    }

    void checkUnknown() const {
        // Element readers have no object whose keys could be checked, and on the second pass the
        // same keys have already been checked.
        if (!obj_ || pass_ != Pass::Plain) return;
        for (auto& [k, v] : obj_->items()) {
            (void)v;
            if (!seen_.count(k)) {
                std::string known;
                for (auto& n : names_) known += (known.empty() ? "" : ", ") + n;
                fail(ctx_.file, objPath_, "component '" + comp_ + "': unknown field '" + joined(k.c_str()) +
                                              "' (fields: " + (known.empty() ? "none" : known) + ")");
            }
        }
    }

private:
    const json* take(const char* name) {
        // A list element has no key of its own, so the name is ignored. If the element is a
        // record, record() makes a new reader over its keys.
        if (element_) return element_;
        names_.push_back(name);
        seen_.insert(name);
        auto it = obj_->find(name);
        return it == obj_->end() ? nullptr : &*it;
    }
    std::string joined(const char* name) const {
        if (where_.empty()) return name;
        if (!*name) return where_;
        return where_ + "." + name;
    }
    std::string here(const char* name) const { return "component '" + comp_ + "': field '" + joined(name) + "'"; }
    [[noreturn]] void bad(const char* name, const std::string& want, const json& got) const {
        fail(ctx_.file, objPath_, here(name) + " must be " + want + ", got " + typeOf(got));
    }
    // A token is an object with this single key and an unsigned index. A negative index, or a
    // second key, makes it ordinary JSON, which the callers then refuse.
    static bool isExternal(const json& j, const char* key) {
        return j.is_object() && j.size() == 1 && j.contains(key) && j[key].is_number_unsigned();
    }
    SceneObject* resolveObject(const char* name, const json& j) {
        if (j.is_null()) return nullptr;
        if (isExternal(j, "$ext")) {
            size_t i = j["$ext"].get<size_t>();
            auto& ext = ctx_.rootDesc->externalObjects;
            // Ref::get() yields null if the outside target has died since the description was
            // made, so the copy simply ends up without it.
            return ext && i < ext->size() ? (*ext)[i].get() : nullptr;
        }
        if (!j.is_string()) bad(name, "an object path", j);
        auto it = ctx_.byPath.find(j.get<std::string>());
        if (it == ctx_.byPath.end())
            fail(ctx_.file, objPath_, here(name) + ": no object '" + j.get<std::string>() + "' in this file");
        return it->second;
    }

    BuildCtx& ctx_;
    Pass pass_;
    // Set for a component's fields or a record, and null for a list element, where element_ is set
    // instead.
    const json* obj_ = nullptr;
    const json* element_ = nullptr;
    std::string where_, objPath_, comp_;
    std::vector<std::string> names_;
    std::set<std::string> seen_;
};

// Creates the object, then its components, then its children, so the pending list follows the
// order of the file. Needs an open batch and a set rootDesc. References are not resolved here.
SceneObject* buildObject(const ObjectDesc& d, SceneObject* parent, const std::string& parentPath, BuildCtx& ctx,
                         const std::string& nameOverride = {}) {
    SceneObject* o = createObject(nameOverride.empty() ? d.name : nameOverride, parent);
    // The path uses the described name even if the object gets another one. A template root "Door"
    // cloned as "Door(Clone)" is still found as "Door", and its child as "Door/Handle".
    std::string path = parentPath.empty() ? d.name : parentPath + "/" + d.name;
    // Keeps the first object of a duplicated path; assigning outright would let later ones take
    // over its references.
    if (!ctx.byPath.count(path)) ctx.byPath[path] = o;
    ctx.pathOf[o] = path;
    o->setTag(d.tag);
    o->setLayer(d.layer);
    o->setLocalPosition(d.position);
    o->setLocalRotation(d.rotation);
    o->setLocalScale(d.scale);
    if (!d.active) o->setActive(false);
    for (auto& c : d.components) {
        Component* comp = o->addComponentByType(*c.type);
        if (!c.enabled) comp->setEnabled(false);
        JsonReader r(ctx, Pass::Plain, &c.fields, "", path, c.type->name);
        comp->visit(r);
        // Done while building, so an unknown field stops the load before any reference is
        // resolved.
        r.checkUnknown();
        ctx.pending.push_back({Ref<Component>(comp), &c.fields, path});
    }
    // The name override is not passed on: only the root of a clone is renamed.
    for (auto& ch : d.children) buildObject(ch, o, path, ctx);
    return o;
}

// Visits the components a second time, now that byPath is complete. It may only run after the last
// buildObject() call, or references to later roots would fail.
void resolveRefs(BuildCtx& ctx) {
    for (auto& p : ctx.pending) {
        Component* c = p.comp.get();
        if (!c) continue;
        JsonReader r(ctx, Pass::Refs, p.fields, "", p.objPath, c->typeName());
        c->visit(r);
    }
}

// Removes everything a failed build made; none of it was created, so nothing hears about it.
void destroyBuilt(BuildCtx& ctx) {
    // Refs are collected first because destroying one object can take others with it, which would
    // leave the raw pointers in pathOf dangling.
    std::vector<Ref<SceneObject>> all;
    for (auto& [o, p] : ctx.pathOf) all.emplace_back(const_cast<SceneObject*>(o));
    for (auto& r : all)
        if (SceneObject* o = r.get(); o && !o->parent()) destroy(o);
    World::get().flushDestroyed();
}

// Builds a tree inside an open batch; on a fault everything built is removed again and the fault rethrown.
SceneObject* buildTree(const ObjectDesc& d, SceneObject* parent, BuildCtx& ctx, const std::string& nameOverride) {
    // Needed before buildObject(), which reads template tokens from this description's tables.
    ctx.rootDesc = &d;
    SceneObject* root = nullptr;
    try {
        root = buildObject(d, parent, "", ctx, nameOverride);
        ctx.roots.emplace_back(root);
        resolveRefs(ctx);
    } catch (...) {
        destroyBuilt(ctx);
        throw;
    }
    return root;
}

// Lives until the program ends. Entries are shared pointers, so a template that is still in use
// survives clearTemplateCache().
std::map<std::string, std::shared_ptr<const ObjectTemplate>>& templateCache() {
    static std::map<std::string, std::shared_ptr<const ObjectTemplate>> cache;
    return cache;
}

// Written by loadScene() and handed out by lastError().
std::string& lastErrorText() {
    static std::string e;
    return e;
}

json parseJson(const std::string& text, const std::string& file) {
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        // Parse errors, and numbers too large for a double, which the parser reports separately.
        throw SceneError(file + ": not valid JSON: " + e.what());
    }
}

}  // namespace

class SceneLoader;

// Does not touch the cache, so text under any name can be turned into a template. Creates no
// objects; component values are first checked when it is cloned.
std::shared_ptr<const ObjectTemplate> SceneLoader::templateFromText(const std::string& text, const std::string& name) {
    std::string file = "templates/" + name + ".json";
    json j = parseJson(text, file);
    if (!j.is_object() || !j.contains("object")) throw SceneError(file + ": a template file needs an \"object\"");
    for (auto& [k, v] : j.items()) {
        (void)v;
        if (k != "object") throw SceneError(file + ": unknown key '" + k + "' (known: object)");
    }
    auto t = std::make_shared<ObjectTemplate>();
    t->name_ = name;
    t->file_ = file;
    t->desc_ = std::make_shared<ObjectDesc>(parseObject(j["object"], file, ""));
    return t;
}

std::shared_ptr<const ObjectTemplate> SceneLoader::loadTemplate(const std::string& name) {
    auto& cache = templateCache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    // Only names that passed this test get into the cache, so a hit above needs no check. A single
    // '/' inside is fine: "props/crate" leads to "templates/props/crate.json".
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
        throw SceneError("template name '" + name + "' is not a plain asset name");
    std::string text, err;
    if (!readTextFile(assetPath("templates/" + name + ".json"), text, &err)) throw SceneError(err);
    auto t = templateFromText(text, name);
    // Stored only after success, so a file that was missing or faulty is read again at the next
    // request.
    cache[name] = t;
    return t;
}

void SceneLoader::clearTemplateCache() { templateCache().clear(); }

// Parses everything first, builds the new scene beside the old one, and unloads the old one only
// when all references are resolved. A fault in the file therefore leaves the old objects standing,
// and is thrown on to the caller.
void SceneLoader::loadSceneFromText(const std::string& text, const std::string& fileName, const std::string& name) {
    json j = parseJson(text, fileName);
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
        throw SceneError(fileName + ": a scene file needs an \"objects\" list");
    for (auto& [k, v] : j.items()) {
        (void)v;
        if (k != "objects" && k != "scene") throw SceneError(fileName + ": unknown key '" + k + "' (known: objects, scene)");
    }
    // Has to be complete before building starts, since pending entries point into these
    // descriptions and a growing vector would move them.
    std::vector<ObjectDesc> descs;
    for (auto& o : j["objects"]) descs.push_back(parseObject(o, fileName, ""));

    World& w = World::get();
    // Saved because beginScene() takes the new name before it is known whether the build succeeds.
    std::string oldName = w.currentSceneName();
    w.beginScene(name);
    w.beginBatch();
    BuildCtx ctx;
    ctx.file = fileName;
    std::vector<Ref<SceneObject>> built;
    try {
        // Paths resolve across all roots of the file, so build everything before resolving.
        for (auto& d : descs) {
            ctx.rootDesc = &d;
            built.emplace_back(buildObject(d, nullptr, "", ctx));
        }
        // References of all roots are resolved together, and files bring no external tables, so an
        // empty description stands in as the root.
        ObjectDesc none;
        ctx.rootDesc = &none;
        resolveRefs(ctx);
    } catch (...) {
        // Comes before endBatch(), so that no object of the failed scene is left to wake up when
        // the batch closes.
        destroyBuilt(ctx);
        w.endBatch();
        w.setSceneName(oldName);
        throw;
    }
    // The old scene goes first; then the new one wakes up, in file order.
    w.unloadScene(w.currentSceneId());
    // Listeners hear of the unload before the new objects wake at endBatch(), and of the load only
    // after that.
    Engine::get().notifySceneUnloaded();
    w.endBatch();
    Engine::get().notifySceneLoaded();
}

// Turns a SceneError into false, keeping its text for lastError() and the log. The text is cleared
// at the start, so it is empty after a success.
bool SceneLoader::loadScene(const std::string& name) {
    lastErrorText().clear();
    try {
        // Scenes lie directly in their folder, so any '/' is refused here, while template names
        // may contain one.
        if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
            throw SceneError("scene name '" + name + "' is not a plain scene name");
        std::string file = "scenes/" + name + ".json";
        std::string text, err;
        if (!readTextFile(assetPath(file), text, &err)) throw SceneError("scene '" + name + "' not found: " + err);
        loadSceneFromText(text, file, name);
        return true;
    } catch (const SceneError& e) {
        lastErrorText() = e.what();
        logError("cannot load scene '", name, "': ", e.what());
        return false;
    }
}

void SceneLoader::install() {
    // The lambda captures nothing, so the engine can keep it for as long as it likes.
    Engine::get().setSceneLoader([](const std::string& n) { return loadScene(n); });
}

// Refers to the shared string, so the next loadScene() changes what the caller sees; copy it to
// keep it.
const std::string& SceneLoader::lastError() { return lastErrorText(); }

// A null pos or rot keeps the value from the template. Returns null after logging if the template
// cannot be built, so callers have to test the result.
static SceneObject* cloneTemplate(const ObjectTemplate& t, SceneObject* parent, const Vec3* pos, const Quat* rot) {
    const ObjectDesc& d = *t.desc();
    World& w = World::get();
    w.beginBatch();
    BuildCtx ctx;
    ctx.file = t.file();
    SceneObject* root = nullptr;
    try {
        // Built without a parent even if one was given, because the cleanup after a fault destroys
        // only parentless objects.
        root = buildTree(d, nullptr, ctx, d.name + "(Clone)");
    } catch (const SceneError& e) {
        w.endBatch();
        logError("cannot clone '", d.name, "': ", e.what());
        return nullptr;
    }
    if (parent) root->setParent(parent, pos != nullptr);
    // Set after setParent(), so that the requested placement is applied under the final parent and
    // is not changed by attaching.
    if (pos) root->setPosition(*pos);
    if (rot) root->setRotation(*rot);
    w.endBatch();
    return root;
}

SceneObject* clone(const ObjectTemplate& t, SceneObject* parent) { return cloneTemplate(t, parent, nullptr, nullptr); }

SceneObject* clone(const ObjectTemplate& t, Vec3 position, Quat rotation, SceneObject* parent) {
    return cloneTemplate(t, parent, &position, &rotation);
}

namespace {

// Writes a live tree back into a description; references inside the tree become paths, outside ones stay live.
class JsonWriter final : public Fields {
public:
    JsonWriter(json& out, const std::unordered_map<const SceneObject*, std::string>& paths, ObjectDesc& root)
        : out_(out), paths_(paths), root_(root) {}
    void field(const char* n, int& v) override { put(n, v); }
    void field(const char* n, float& v) override { put(n, v); }
    void field(const char* n, bool& v) override { put(n, v); }
    void field(const char* n, std::string& v) override { put(n, v); }
    void field(const char* n, Vec2& v) override { put(n, json::array({v.x, v.y})); }
    void field(const char* n, Vec3& v) override { put(n, json::array({v.x, v.y, v.z})); }
    // Four numbers, which the reader takes as a quaternion; three would be read as Euler angles.
    void field(const char* n, Quat& v) override { put(n, json::array({v.x, v.y, v.z, v.w})); }
    void field(const char* n, Color& v) override { put(n, json::array({v.r, v.g, v.b, v.a})); }
    void field(const char* n, Ref<SceneObject>& v) override { put(n, objectToken(v.get())); }
    void field(const char* n, TemplateRef& v) override {
        if (!v) return put(n, nullptr);
        if (!root_.externalTemplates) root_.externalTemplates = std::make_shared<std::vector<TemplateRef>>();
        root_.externalTemplates->push_back(v);
        // The entry was just added, so its index is the size minus one: the first template stored
        // gets {"$tpl": 0}.
        put(n, json{{"$tpl", root_.externalTemplates->size() - 1}});
    }
    void field(const char* n, SceneEvent& v) override {
        json arr = json::array();
        for (auto& c : v.calls) {
            SceneObject* t = c.target.get();
            // Calls whose target has died are left out, since an event call is of no use without a
            // target object.
            if (!t) continue;
            arr.push_back({{"target", objectToken(t)}, {"component", c.component}, {"op", c.operation}});
        }
        put(n, arr);
    }
    void componentRef(const char* n, ComponentRefAccess& a) override {
        Component* c = a.get();
        if (!c) return put(n, nullptr);
        if (paths_.count(c->objectPtr())) {
            // Inside the tree: the first matching component of the copy, as files say.
            return put(n, paths_.at(c->objectPtr()));
        }
        if (!root_.externalComponents) root_.externalComponents = std::make_shared<std::vector<Ref<Component>>>();
        // Stored as the exact component, because an object outside may carry several of the same
        // type.
        root_.externalComponents->emplace_back(c);
        put(n, json{{"$extc", root_.externalComponents->size() - 1}});
    }
    void enumeration(const char* n, int& v, std::span<const char* const>) override { put(n, v); }
    void list(const char* n, ListAccess& a) override {
        json arr = json::array();
        for (size_t i = 0; i < a.size(); ++i) {
            json el;
            JsonWriter w(el, paths_, root_);
            // Makes put() assign the whole element instead of a key in it, the counterpart of
            // element_ in JsonReader.
            w.elementMode_ = true;
            a.visitElement(i, w);
            arr.push_back(el);
        }
        put(n, arr);
    }
    void record(const char* n, const std::function<void(Fields&)>& visitRecord) override {
        json obj = json::object();
        JsonWriter w(obj, paths_, root_);
        visitRecord(w);
        put(n, obj);
    }

private:
    template <class V>
    void put(const char* n, V&& v) {
        if (elementMode_)
            out_ = json(std::forward<V>(v));
        else
            out_[n] = json(std::forward<V>(v));
    }
    // Inside the tree the result is a path, so the copy refers to its own parts. Outside, the
    // target is added to the root's table: the first gives {"$ext": 0}, the next {"$ext": 1}, and
    // a target met twice gets two entries.
    json objectToken(SceneObject* t) {
        if (!t) return nullptr;
        if (auto it = paths_.find(t); it != paths_.end()) return it->second;
        if (!root_.externalObjects) root_.externalObjects = std::make_shared<std::vector<Ref<SceneObject>>>();
        root_.externalObjects->emplace_back(t);
        return json{{"$ext", root_.externalObjects->size() - 1}};
    }
    json& out_;
    const std::unordered_map<const SceneObject*, std::string>& paths_;
    // The description at the top of the tree, shared by nested writers, so that all indexes count
    // in the same tables.
    ObjectDesc& root_;
    bool elementMode_ = false;
};

// Joins names just as buildObject() does. The two must agree, or paths written into the copy would
// not be found when it is built.
void collectPaths(const SceneObject& o, const std::string& parentPath,
                  std::unordered_map<const SceneObject*, std::string>& paths) {
    std::string p = parentPath.empty() ? o.name() : parentPath + "/" + o.name();
    paths[&o] = p;
    for (auto* ch : o.children()) collectPaths(*ch, p, paths);
}

// Describes one object and its subtree. At the top, isRoot makes its own description the holder of
// the external tables, and the recursion passes that one down.
ObjectDesc describe(const SceneObject& o, const std::unordered_map<const SceneObject*, std::string>& paths,
                    ObjectDesc& root, bool isRoot) {
    ObjectDesc d;
    d.name = o.name();
    d.tag = o.tag();
    d.layer = o.layer();
    d.active = o.activeFlag();
    // The root is built without a parent, so its world placement is needed to put the copy where
    // the original stands. Children keep local values, because they are built under their parents.
    d.position = isRoot ? o.position() : o.localPosition();
    d.rotation = isRoot ? o.rotation() : o.localRotation();
    d.scale = isRoot ? o.worldScale() : o.localScale();
    for (auto& c : o.components()) {
        if (c->destroyPending()) continue;
        ObjectDesc::Comp cd;
        cd.type = c->type();
        // Building adds components by registered type, so one without a type cannot be recreated.
        // It is left out with a warning and the rest is still copied.
        if (!cd.type) {
            logWarning("cannot copy component ", c->typeName(), " of '", o.name(), "': it is not registered");
            continue;
        }
        cd.enabled = c->enabled();
        JsonWriter w(cd.fields, paths, isRoot ? d : root);
        c->visit(w);
        // Moved only after the visit, because the writer works on cd.fields by reference.
        d.components.push_back(std::move(cd));
    }
    for (auto* ch : o.children())
        if (!ch->destroyPending()) d.children.push_back(describe(*ch, paths, isRoot ? d : root, false));
    return d;
}

}  // namespace

std::shared_ptr<const ObjectTemplate> makeTemplate(const SceneObject& original) {
    std::unordered_map<const SceneObject*, std::string> paths;
    // All paths must be known before describing starts, since a field may refer to an object that
    // comes later in the tree.
    collectPaths(original, "", paths);
    // Only fills the parameter: with isRoot true, external targets go into the returned
    // description instead.
    ObjectDesc dummy;
    auto desc = std::make_shared<ObjectDesc>(describe(original, paths, dummy, true));
    auto t = std::make_shared<ObjectTemplate>();
    SceneLoader::attachDesc(*t, original.name(), desc);
    return t;
}

// A live object is cloned through a template of its current state.
SceneObject* clone(const SceneObject& original, SceneObject* parent) {
    // The temporary template lives until the end of this expression, which covers the whole build.
    return cloneTemplate(*makeTemplate(original), parent, nullptr, nullptr);
}

SceneObject* clone(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
    return cloneTemplate(*makeTemplate(original), parent, &position, &rotation);
}

void SceneLoader::attachDesc(ObjectTemplate& t, const std::string& name, std::shared_ptr<const ObjectDesc> desc) {
    t.name_ = name;
    // There is no file behind a live object, so its name stands in for one in the messages of a
    // failed clone.
    t.file_ = name;
    t.desc_ = std::move(desc);
}

}  // namespace dive
