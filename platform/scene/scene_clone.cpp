// Cloning templates and live objects at run time. A live object is copied directly, field by field, through its
// components' own visit: values stay exact, and references into the copied tree reach the very object or component
// they reached in the original, whatever the names.
#include <unordered_map>
#include <variant>

#include "platform/log/log.hpp"
#include "platform/scene/scene_desc.hpp"

namespace dive {

namespace {

// The originals of a copied tree and their copies.
struct CopyMap {
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    // An object outside the copied tree, or null, has no entry and comes back unchanged: the copy
    // then points at the same outside target as the original.
    SceneObject* object(SceneObject* o) const {
        auto it = objects.find(o);
        return it == objects.end() ? o : it->second;
    }
    Component* component(Component* c) const {
        auto it = components.find(c);
        return it == components.end() ? c : it->second;
    }
};

// One component's field values in visit order. Lists record their size first, records nest in place.
using FieldValue = std::variant<int, float, bool, std::string, Vec2, Vec3, Quat, Color, SceneObject*, TemplateRef,
                                SceneEvent, Component*, size_t>;

// Appends a component's values to one flat list. Field names are dropped, so only the visit order
// ties a value to its field, and the copy must visit the same fields in the same order.
class FieldRecorder final : public Fields {
public:
    explicit FieldRecorder(std::vector<FieldValue>& out) : out_(out) {}
    void field(const char*, int& v) override { out_.emplace_back(v); }
    void field(const char*, float& v) override { out_.emplace_back(v); }
    void field(const char*, bool& v) override { out_.emplace_back(v); }
    void field(const char*, std::string& v) override { out_.emplace_back(v); }
    void field(const char*, Vec2& v) override { out_.emplace_back(v); }
    void field(const char*, Vec3& v) override { out_.emplace_back(v); }
    void field(const char*, Quat& v) override { out_.emplace_back(v); }
    void field(const char*, Color& v) override { out_.emplace_back(v); }
    // A destroyed target is recorded as null, since get() checks the generation. The raw pointer
    // has no such check later, so it is meant to be replayed at once.
    void field(const char*, Ref<SceneObject>& v) override { out_.emplace_back(v.get()); }
    void field(const char*, TemplateRef& v) override { out_.emplace_back(v); }
    void field(const char*, SceneEvent& v) override { out_.emplace_back(v); }
    void componentRef(const char*, ComponentRefAccess& a) override { out_.emplace_back(a.get()); }
    void enumeration(const char*, int& v, std::span<const char* const>) override { out_.emplace_back(v); }
    void list(const char*, ListAccess& a) override {
        // For two int elements 5 and 7 that visit one field each, the list holds size 2, then 5,
        // then 7.
        out_.emplace_back(a.size());
        for (size_t i = 0; i < a.size(); ++i) a.visitElement(i, *this);
    }
    void record(const char*, const std::function<void(Fields&)>& visitRecord) override { visitRecord(*this); }

private:
    std::vector<FieldValue>& out_;
};

// Writes recorded values into a second component of the same type, one value per visited field,
// redirecting references through the map. It borrows both the values and the map, so they must
// outlive it.
class FieldReplayer final : public Fields {
public:
    FieldReplayer(const std::vector<FieldValue>& in, const CopyMap& map) : in_(in), map_(map) {}
    void field(const char*, int& v) override { v = next<int>(); }
    void field(const char*, float& v) override { v = next<float>(); }
    void field(const char*, bool& v) override { v = next<bool>(); }
    void field(const char*, std::string& v) override { v = next<std::string>(); }
    void field(const char*, Vec2& v) override { v = next<Vec2>(); }
    void field(const char*, Vec3& v) override { v = next<Vec3>(); }
    void field(const char*, Quat& v) override { v = next<Quat>(); }
    void field(const char*, Color& v) override { v = next<Color>(); }
    void field(const char*, Ref<SceneObject>& v) override { v.reset(map_.object(next<SceneObject*>())); }
    void field(const char*, TemplateRef& v) override { v = next<TemplateRef>(); }
    void field(const char*, SceneEvent& v) override {
        v = next<SceneEvent>();
        // The whole event is copied first; then each call's target is redirected if it lies inside
        // the copied tree.
        for (auto& c : v.calls) c.target.reset(map_.object(c.target.get()));
    }
    void componentRef(const char*, ComponentRefAccess& a) override { a.assign(map_.component(next<Component*>())); }
    void enumeration(const char*, int& v, std::span<const char* const>) override { v = next<int>(); }
    void list(const char*, ListAccess& a) override {
        // The size was recorded ahead of the elements, so the list can be given its length before
        // they are visited.
        a.resize(next<size_t>());
        for (size_t i = 0; i < a.size(); ++i) a.visitElement(i, *this);
    }
    void record(const char*, const std::function<void(Fields&)>& visitRecord) override { visitRecord(*this); }

private:
    template <class T>
    const T& next() {
        // Both at() and std::get throw, so a visit that asks for too many values or for another
        // type than was recorded stops here instead of filling the wrong field.
        return std::get<T>(in_.at(at_++));
    }
    const std::vector<FieldValue>& in_;
    const CopyMap& map_;
    size_t at_ = 0;
};

// Makes the objects and components of a tree, fields still at their defaults.
SceneObject* copyObjects(const SceneObject& o, SceneObject* parent, const std::string& name, CopyMap& map) {
    SceneObject* c = createObject(name, parent);
    // Filled for the whole tree before any field is replayed, so a reference may point at an
    // object that comes later in the tree.
    map.objects[&o] = c;
    c->setTag(o.tag());
    c->setLayer(o.layer());
    // The root keeps where the original is in the world; a new parent takes it as its local placement.
    c->setLocalPosition(parent ? o.localPosition() : o.position());
    c->setLocalRotation(parent ? o.localRotation() : o.rotation());
    c->setLocalScale(parent ? o.localScale() : o.worldScale());
    if (!o.activeFlag()) c->setActive(false);
    for (auto& comp : o.components()) {
        // A skipped component gets no map entry, so a reference to it from inside the tree is not
        // redirected.
        if (comp->destroyPending()) continue;
        if (!comp->type()) {
            logWarning("cannot copy component ", comp->typeName(), " of '", o.name(), "': it is not registered");
            continue;
        }
        Component* copy = c->addComponentByType(*comp->type());
        if (!comp->enabled()) copy->setEnabled(false);
        map.components[comp.get()] = copy;
    }
    for (auto* ch : o.children())
        if (!ch->destroyPending()) copyObjects(*ch, c, ch->name(), map);
    return c;
}

SceneObject* cloneLive(const SceneObject& original, SceneObject* parent, const Vec3* pos, const Quat* rot) {
    World& w = World::get();
    // The batch holds back the wake-up of the new components until endBatch, when their fields,
    // parent and placement are set.
    w.beginBatch();
    CopyMap map;
    // Built without a parent even when one is given. The walk over the original's children
    // therefore never meets the copy, even if the parent lies inside the original.
    SceneObject* root = copyObjects(original, nullptr, original.name() + "(Clone)", map);
    std::vector<FieldValue> values;
    // The map's order is arbitrary, which does no harm: every copy already exists, and each
    // component is recorded and replayed on its own.
    for (auto& [from, to] : map.components) {
        values.clear();
        FieldRecorder rec(values);
        // visit hands out mutable references and so is not const; the recorder only reads through
        // them.
        const_cast<Component*>(from)->visit(rec);
        FieldReplayer play(values, map);
        to->visit(play);
    }
    // Without a position, the root's values become local to the parent: an original at world x 5,
    // cloned under an unrotated, unscaled parent at x 10, lands at x 15. A given position or
    // rotation is applied after parenting, so the parent cannot shift it.
    if (parent) root->setParent(parent, pos != nullptr);
    if (pos) root->setPosition(*pos);
    if (rot) root->setRotation(*rot);
    w.endBatch();
    return root;
}

SceneObject* cloneTemplate(const ObjectTemplate& t, SceneObject* parent, const Vec3* pos, const Quat* rot) {
    const auto& roots = t.body().roots;
    // A template may hold a group of roots, but a clone returns a single object, so any count but
    // one gives null.
    if (roots.size() != 1) {
        logError("cannot clone '", t.name(), "': it holds ", roots.size(), " objects, not one");
        return nullptr;
    }
    World& w = World::get();
    w.beginBatch();
    SceneObject* root = nullptr;
    try {
        // Only the root is renamed, for example Crab to Crab(Clone). Paths inside the template
        // still find it as Crab, because the builder registers roots under their described names.
        root = buildRoots(roots, t.file(), roots[0].name + "(Clone)").front();
    } catch (const SceneError& e) {
        // buildRoots has already removed the objects it made before rethrowing, so only the batch
        // is left to close.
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
    // The pointers refer to this function's own parameters, which live until the call returns;
    // null would mean that no placement was given.
    return cloneTemplate(t, parent, &position, &rotation);
}

std::shared_ptr<const ObjectTemplate> makeTemplate(const SceneObject& original) {
    auto body = std::make_shared<TemplateBody>();
    // The description is taken now, so clones made later start from the original as it was at this
    // moment.
    body->roots.push_back(describeLive(original));
    // The original's name is passed for both strings, as this template was not read from a file.
    return std::make_shared<ObjectTemplate>(original.name(), original.name(), std::move(body));
}

SceneObject* clone(const SceneObject& original, SceneObject* parent) { return cloneLive(original, parent, nullptr, nullptr); }

SceneObject* clone(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
    return cloneLive(original, parent, &position, &rotation);
}

}  // namespace dive
