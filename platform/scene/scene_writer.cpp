// Writing live objects back into descriptions, for templates made from what is in the scene.
#include "platform/log/log.hpp"
#include "platform/scene/scene_desc.hpp"

#include <unordered_map>

namespace dive {
namespace {

// Writes a live tree back into a description; references inside the tree become paths, outside ones stay live.
class JsonWriter final : public Fields {
public:
    // All three are held by reference and must outlive the writer. Nested writers get the same
    // paths and root, so the token numbers they hand out index one shared set of lists.
    JsonWriter(json& out, const std::unordered_map<const SceneObject*, std::string>& paths, ObjectDesc& root)
        : out_(out), paths_(paths), root_(root) {}
    void field(const char* n, int& v) override { put(n, v); }
    void field(const char* n, float& v) override { put(n, v); }
    void field(const char* n, bool& v) override { put(n, v); }
    void field(const char* n, std::string& v) override { put(n, v); }
    void field(const char* n, Vec2& v) override { put(n, json::array({v.x, v.y})); }
    void field(const char* n, Vec3& v) override { put(n, json::array({v.x, v.y, v.z})); }
    void field(const char* n, Quat& v) override { put(n, json::array({v.x, v.y, v.z, v.w})); }
    void field(const char* n, Color& v) override { put(n, json::array({v.r, v.g, v.b, v.a})); }
    void field(const char* n, Ref<SceneObject>& v) override { put(n, objectToken(v.get())); }
    // A non-null template is kept in a list on the root and the field holds its index: the first
    // one becomes {"$tpl": 0}. Equal references are not merged; each field takes its own slot.
    void field(const char* n, TemplateRef& v) override {
        if (!v) return put(n, nullptr);
        if (!root_.externalTemplates) root_.externalTemplates = std::make_shared<std::vector<TemplateRef>>();
        root_.externalTemplates->push_back(v);
        put(n, json{{"$tpl", root_.externalTemplates->size() - 1}});
    }
    // Calls whose target is gone are left out, so the written array can be shorter than the
    // event's own list.
    void field(const char* n, SceneEvent& v) override {
        json arr = json::array();
        for (auto& c : v.calls) {
            SceneObject* t = c.target.get();
            if (!t) continue;
            arr.push_back({{"target", objectToken(t)}, {"component", c.component}, {"op", c.operation}});
        }
        put(n, arr);
    }
    // The lookup goes by the object that holds the component, because paths_ knows objects only. A
    // component outside the tree is kept live in a list on the root and the field holds its index.
    void componentRef(const char* n, ComponentRefAccess& a) override {
        Component* c = a.get();
        if (!c) return put(n, nullptr);
        if (paths_.count(c->objectPtr())) {
            // Inside the tree: the first matching component of the copy, as files say.
            return put(n, paths_.at(c->objectPtr()));
        }
        if (!root_.externalComponents) root_.externalComponents = std::make_shared<std::vector<Ref<Component>>>();
        root_.externalComponents->emplace_back(c);
        put(n, json{{"$extc", root_.externalComponents->size() - 1}});
    }
    void enumeration(const char* n, int& v, std::span<const char* const>) override { put(n, v); }
    void list(const char* n, ListAccess& a) override {
        json arr = json::array();
        for (size_t i = 0; i < a.size(); ++i) {
            json el;
            JsonWriter w(el, paths_, root_);
            // Makes the element's value replace el as a whole; without it put() would store the
            // value under a key inside el.
            w.elementMode_ = true;
            a.visitElement(i, w);
            arr.push_back(el);
        }
        put(n, arr);
    }
    // The inner writer stays out of element mode, so the record's fields become keys of obj even
    // when the record is itself a list element; put() then stores obj whole.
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
    json objectToken(SceneObject* t) {
        if (!t) return nullptr;
        if (auto it = paths_.find(t); it != paths_.end()) return it->second;
        if (!root_.externalObjects) root_.externalObjects = std::make_shared<std::vector<Ref<SceneObject>>>();
        root_.externalObjects->emplace_back(t);
        return json{{"$ext", root_.externalObjects->size() - 1}};
    }
    json& out_;
    const std::unordered_map<const SceneObject*, std::string>& paths_;
    ObjectDesc& root_;
    bool elementMode_ = false;
};

// Fills the map for the whole tree, "Canvas" and "Canvas/Panel" for a root and its child. It must
// be done before any field is written, since a component may refer to an object that is described
// later.
void collectPaths(const SceneObject& o, const std::string& parentPath,
                  std::unordered_map<const SceneObject*, std::string>& paths) {
    std::string p = parentPath.empty() ? o.name() : parentPath + "/" + o.name();
    paths[&o] = p;
    for (auto* ch : o.children()) collectPaths(*ch, p, paths);
}

ObjectDesc describe(const SceneObject& o, const std::unordered_map<const SceneObject*, std::string>& paths,
                    ObjectDesc& root, bool isRoot) {
    ObjectDesc d;
    d.name = o.name();
    d.tag = o.tag();
    d.layer = o.layer();
    d.active = o.activeFlag();
    // The root's parent is not part of the description, so the root takes its world values;
    // descendants stay relative to their described parent.
    d.position = isRoot ? o.position() : o.localPosition();
    d.rotation = isRoot ? o.rotation() : o.localRotation();
    d.scale = isRoot ? o.worldScale() : o.localScale();
    for (auto& c : o.components()) {
        if (c->destroyPending()) continue;
        ObjectDesc::Comp cd;
        cd.type = c->type();
        if (!cd.type) {
            logWarning("cannot copy component ", c->typeName(), " of '", o.name(), "': it is not registered");
            continue;
        }
        cd.enabled = c->enabled();
        auto fields = std::make_shared<json>(json::object());
        // On the root call d itself collects the outside references; deeper calls get that same d
        // passed down as root, so indices stay unique across the tree.
        JsonWriter w(*fields, paths, isRoot ? d : root);
        c->visit(w);
        cd.layers.push_back({std::move(fields), 0, nullptr});
        d.components.push_back(std::move(cd));
    }
    for (auto* ch : o.children())
        if (!ch->destroyPending()) d.children.push_back(describe(*ch, paths, isRoot ? d : root, false));
    return d;
}

}  // namespace

// The unused description only fills the parameter: with isRoot set, describe() works with its own
// result instead.
ObjectDesc describeLive(const SceneObject& original) {
    std::unordered_map<const SceneObject*, std::string> paths;
    collectPaths(original, "", paths);
    ObjectDesc unused;
    return describe(original, paths, unused, true);
}

}  // namespace dive
