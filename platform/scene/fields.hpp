#pragma once
// One description of a component's fields, used by the scene loader, the template cloner and error messages.
// A component writes `void visit(Fields& f) override { f("speed", speed); f("target", target); }` once.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math/color.hpp"
#include "platform/math/quat.hpp"
#include "platform/scene/life.hpp"

namespace dive {

class SceneObject;
class Component;
class ObjectTemplate;

// A reference to an object template by its asset name ("templates/fish").
struct TemplateRef {
    std::string name;
    std::shared_ptr<const ObjectTemplate> ptr;
    explicit operator bool() const { return ptr != nullptr; }
    const ObjectTemplate* get() const { return ptr.get(); }
};

// An event bound in the scene: each call invokes a named operation of a component of a target object.
struct SceneEvent {
    struct Call {
        Ref<SceneObject> target;
        std::string component;
        std::string operation;
    };
    std::vector<Call> calls;
    // Runs every bound call whose target is still alive; returns how many ran.
    int invoke() const;
};

// Type-erased access to a component reference field, for the loader.
struct ComponentRefAccess {
    virtual ~ComponentRefAccess() = default;
    virtual const char* typeName() const = 0;
    virtual bool assign(Component* c) = 0;  // false when c is not of the field's type
    virtual Component* get() const = 0;
};

// Type-erased access to a list field.
struct ListAccess {
    virtual ~ListAccess() = default;
    virtual size_t size() const = 0;
    virtual void resize(size_t n) = 0;
    virtual void visitElement(size_t i, class Fields& f) = 0;
};

class Fields {
public:
    virtual ~Fields() = default;
    virtual void field(const char* name, int& v) = 0;
    virtual void field(const char* name, float& v) = 0;
    virtual void field(const char* name, bool& v) = 0;
    virtual void field(const char* name, std::string& v) = 0;
    virtual void field(const char* name, Vec2& v) = 0;
    virtual void field(const char* name, Vec3& v) = 0;
    virtual void field(const char* name, Quat& v) = 0;  // Euler degrees in files
    virtual void field(const char* name, Color& v) = 0;
    virtual void field(const char* name, Ref<SceneObject>& v) = 0;
    virtual void field(const char* name, TemplateRef& v) = 0;
    virtual void field(const char* name, SceneEvent& v) = 0;
    virtual void componentRef(const char* name, ComponentRefAccess& access) = 0;
    virtual void enumeration(const char* name, int& v, std::span<const char* const> names) = 0;
    virtual void list(const char* name, ListAccess& access) = 0;
    // A plain struct with its own `void visit(Fields&)`, stored as a nested object in files.
    virtual void record(const char* name, const std::function<void(Fields&)>& visitRecord) = 0;
    // Operations a scene event can call. Visitors that only read fields ignore them.
    virtual void operation(const char* /*name*/, std::function<void()> /*fn*/) {}

    template <class T>
    void operator()(const char* name, T& v) {
        dispatch(name, v);
    }
    template <class E>
    void enumField(const char* name, E& v, std::span<const char* const> names) {
        int i = static_cast<int>(v);
        enumeration(name, i, names);
        v = static_cast<E>(i);
    }
    template <class Fn>
    void op(const char* name, Fn&& fn) {
        operation(name, std::function<void()>(std::forward<Fn>(fn)));
    }

private:
    template <class T>
    void dispatch(const char* name, T& v) {
        if constexpr (std::is_enum_v<T>) {
            static_assert(sizeof(T) == 0, "use enumField for enums");
        } else if constexpr (requires(T& t, Fields& f) { t.visit(f); }) {
            record(name, [&v](Fields& f) { v.visit(f); });
        } else {
            field(name, v);
        }
    }
    template <class T>
    void dispatch(const char* name, Ref<T>& r) {
        if constexpr (std::is_same_v<T, SceneObject>) {
            field(name, r);
        } else {
            struct Access final : ComponentRefAccess {
                Ref<T>& ref;
                explicit Access(Ref<T>& r_) : ref(r_) {}
                const char* typeName() const override { return typeid(T).name(); }
                bool assign(Component* c) override {
                    if (!c) {
                        ref.reset();
                        return true;
                    }
                    T* t = dynamic_cast<T*>(c);
                    if (!t) return false;
                    ref.reset(t);
                    return true;
                }
                Component* get() const override { return ref.get(); }
            } access(r);
            componentRef(name, access);
        }
    }
    template <class T>
    void dispatch(const char* name, std::vector<T>& vec) {
        struct Access final : ListAccess {
            std::vector<T>& v;
            explicit Access(std::vector<T>& v_) : v(v_) {}
            size_t size() const override { return v.size(); }
            void resize(size_t n) override { v.resize(n); }
            void visitElement(size_t i, Fields& f) override {
                if constexpr (std::is_same_v<T, bool>) {
                    bool b = v[i];
                    f("", b);
                    v[i] = b;
                } else {
                    f("", v[i]);
                }
            }
        } access(vec);
        list(name, access);
    }
};

// A visitor that ignores everything; derive and override what you need.
class NullFields : public Fields {
public:
    void field(const char*, int&) override {}
    void field(const char*, float&) override {}
    void field(const char*, bool&) override {}
    void field(const char*, std::string&) override {}
    void field(const char*, Vec2&) override {}
    void field(const char*, Vec3&) override {}
    void field(const char*, Quat&) override {}
    void field(const char*, Color&) override {}
    void field(const char*, Ref<SceneObject>&) override {}
    void field(const char*, TemplateRef&) override {}
    void field(const char*, SceneEvent&) override {}
    void componentRef(const char*, ComponentRefAccess&) override {}
    void enumeration(const char*, int&, std::span<const char* const>) override {}
    void list(const char*, ListAccess&) override {}
    void record(const char*, const std::function<void(Fields&)>&) override {}
};

}  // namespace dive
