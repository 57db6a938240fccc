#pragma once
// The component registry: every component type the scene files may name, registered once by its type name.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/scene/component.hpp"

namespace dive {

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> make;
    uint32_t hooks = 0;
    const std::type_info* info = nullptr;
};

class ComponentRegistry {
public:
    template <class T>
    static const ComponentType& add(const char* name) {
        return addType(ComponentType{name, [] { return std::unique_ptr<Component>(new T()); }, hookMaskOf<T>(),
                                     &typeid(T)});
    }
    static const ComponentType* find(std::string_view name);
    static const ComponentType* find(const std::type_info& info);
    static std::vector<std::string> names();

private:
    static const ComponentType& addType(ComponentType t);
};

}  // namespace dive

// Registers a component type under its own name, at namespace scope in the component's .cpp file.
#define REEFDIVE_COMPONENT(T) \
    static const ::dive::ComponentType& reefdive_registered_##T [[maybe_unused]] = ::dive::ComponentRegistry::add<T>(#T)
