/*
 * Declares the tree node that carries components and a transform, along with the templates that
 * search for components by C++ type. Transform setters write local values and world getters derive
 * from them through the parent chain, so a parent's move reaches its children without touching
 * their fields. Components are owned by the node, while parent and children are plain pointers.
 * addComponent is defined after the class because it needs the component registry, and it joins
 * the same attach path as addComponentByType.
 */
#pragma once
// A scene object: name, tag, layer, active flag, a place in the hierarchy, a transform and its components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/mat4.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/life.hpp"

namespace dive {

// The axes in which a step or turn is given: the world's, or the object's own as currently
// rotated.
enum class Space { World, Self };

// The constructor is private and World is a friend, so objects cannot be made directly by other
// code.
class SceneObject : public Living {
public:
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int layer);  // 0..31; out-of-range values are clamped with a warning

    // The object's own switch, which can be true while an inactive ancestor keeps activeInTree()
    // false.
    bool activeFlag() const { return activeFlag_; }
    bool activeInTree() const { return activeInTree_; }
    void setActive(bool on);

    // Hierarchy.
    SceneObject* parent() const { return parent_; }
    // This is the live list, which setParent changes. Copy it before a loop that moves children.
    const std::vector<SceneObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    SceneObject* child(int i) const;
    // Finds a descendant by a path of names: "Panel/Button".
    SceneObject* find(std::string_view path) const;
    SceneObject* root();
    bool isChildOf(const SceneObject* other) const;
    void setParent(SceneObject* p, bool worldPositionStays = true);
    // Bumped whenever any object changes parent: who caches what lies under what (render groups) asks.
    static uint64_t hierarchyVersion();
    int siblingIndex() const;
    // Names from the root down, joined by "/". Unlike the argument of find(), it includes the
    // root's and this object's own names.
    std::string path() const;

    // Transform, local.
    Vec3 localPosition() const { return localPos_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRot_; }
    void setLocalRotation(Quat q);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return localRot_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::euler(e)); }
    // Transform, world.
    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
    Vec3 worldScale() const;
    void setPositionAndRotation(Vec3 p, Quat q);
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    void setForward(Vec3 f) { setRotation(Quat::lookRotation(f)); }
    const Mat4& localToWorld() const;
    // Inverted anew on each call, as only the forward matrix is cached. Keep the result when
    // converting many points.
    Mat4 worldToLocal() const { return localToWorld().inverse(); }
    Vec3 localToWorldPoint(Vec3 p) const { return localToWorld().transformPoint(p); }
    Vec3 worldToLocalPoint(Vec3 p) const;
    // Directions ignore scale; vectors do not.
    Vec3 localToWorldDirection(Vec3 d) const { return rotation() * d; }
    Vec3 worldToLocalDirection(Vec3 d) const { return Quat::inverse(rotation()) * d; }
    Vec3 localToWorldVector(Vec3 v) const { return localToWorld().transformVector(v); }
    Vec3 worldToLocalVector(Vec3 v) const { return worldToLocal().transformVector(v); }
    void lookAt(Vec3 target, Vec3 worldUp = Vec3::up());
    void translate(Vec3 d, Space space = Space::Self);
    void rotate(Vec3 eulerDeg, Space space = Space::Self);
    void rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    // Bumped on every change of this object's world transform (or an ancestor's).
    uint64_t transformVersion() const;

    // Components.
    template <class T, class... Args>
    T* addComponent(Args&&... args);
    Component* addComponentByType(const ComponentType& type);
    // Matches by dynamic_cast, so T may be a base class or an interface. Returns the first match
    // in the order of adding, skips components pending destruction, and does not look at whether
    // the component is enabled.
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
        return out;
    }
    // Searches depth first, this object before its children. Unless includeInactive is set, an
    // inactive object ends the search of its whole branch, which loses nothing because everything
    // below it is inactive too.
    template <class T>
    T* getComponentInTree(bool includeInactive = false) const {
        if (!includeInactive && !activeInTree_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->getComponentInTree<T>(includeInactive)) return t;
        return nullptr;
    }
    // Returns matches in the order getComponentInTree visits them, parents before their children.
    template <class T>
    std::vector<T*> getComponentsInTree(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    // Starts at this object itself, then climbs to the root. Inactive objects are searched as
    // well.
    template <class T>
    T* getComponentInAncestors() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Scene membership.
    int sceneId() const { return sceneId_; }
    bool survivesLoads() const { return survives_; }
    bool destroyPending() const { return destroyPending_; }

private:
    friend class World;
    SceneObject() = default;
    // One vector is passed down the recursion, so results are appended in place instead of being
    // merged from a list per child.
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInTree_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
        for (auto* ch : children_) ch->collectInChildren(out, includeInactive);
    }
    Component* attach(std::unique_ptr<Component> c, uint32_t hooks, const ComponentType* type);
    void markDirty();
    void refreshActive(bool parentActive);
    const SceneObject* parentForWorld() const { return parent_; }

    std::string name_;
    std::string tag_ = "";
    int layer_ = 0;
    bool activeFlag_ = true;
    bool activeInTree_ = false;  // false until placed in the world
    bool survives_ = false;
    bool destroyPending_ = false;
    // While false, changes of parent or active flag and added components touch only this object's
    // data: no hooks run and nothing is queued with World.
    bool inWorld_ = false;
    int sceneId_ = 0;
    size_t worldIndex_ = 0;
    SceneObject* parent_ = nullptr;
    // Not owned: destroying an object does not delete its children. Each entry's parent_ points
    // back here, and setParent updates both sides together.
    std::vector<SceneObject*> children_;
    // Owned. Growing the vector moves the pointers but not the components, so raw component
    // pointers stay valid when a hook adds another.
    std::vector<std::unique_ptr<Component>> components_;

    // Relative to the parent; for a root these are the world values.
    Vec3 localPos_;
    Quat localRot_;
    Vec3 localScale_ = Vec3::one();
    // A cache filled by the const localToWorld(), hence mutable. It holds the right matrix only
    // while dirty_ is false, so code that writes a local field must call markDirty().
    mutable Mat4 world_;
    mutable bool dirty_ = true;
    mutable uint64_t version_ = 1;
};

}  // namespace dive

#include "platform/scene/registry.hpp"

namespace dive {
// Arguments go to T's constructor, which runs before attach sets the owning object, so work that
// needs the object belongs in a later hook. On an active object in the world, creation is flushed
// before this returns.
template <class T, class... Args>
T* SceneObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "addComponent takes a component type");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    // Taken before the move, which leaves c empty.
    T* raw = c.get();
    attach(std::move(c), hookMaskOf<T>(), ComponentRegistry::find(typeid(T)));
    return raw;
}
// Searches the owning object, and gives null while the component has none.
template <class T>
T* Component::getComponent() const {
    return object_ ? object_->getComponent<T>() : nullptr;
}
}  // namespace dive
