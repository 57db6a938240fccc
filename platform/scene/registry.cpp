/*
 * Stores registered component types and looks them up by name or by C++ type. The name table owns
 * each ComponentType and the type table points at the same object, so both lookups give one
 * address, or null when nothing is registered.
 */
#include "platform/scene/registry.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <typeindex>
#include <unordered_map>

#include "platform/log/log.hpp"

namespace dive {
namespace {
struct Tables {
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName;
    std::unordered_map<std::type_index, const ComponentType*> byType;
};
// Built on first use, because registrations run as static initializers of other source files, in
// no fixed order relative to this one.
Tables& tables() {
    static Tables t;
    return t;
}
}  // namespace

const ComponentType& ComponentRegistry::addType(ComponentType t) {
    auto& tb = tables();
    if (tb.byName.count(t.name)) {
        logError("component type registered twice: ", t.name);
        std::abort();
    }
    // The heap object stays put when its owner moves into the map, so p and the returned reference
    // remain valid.
    auto owned = std::make_unique<ComponentType>(std::move(t));
    const ComponentType* p = owned.get();
    tb.byType[std::type_index(*p->info)] = p;
    tb.byName.emplace(p->name, std::move(owned));
    return *p;
}

const ComponentType* ComponentRegistry::find(std::string_view name) {
    auto& tb = tables();
    auto it = tb.byName.find(name);
    return it == tb.byName.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::find(const std::type_info& info) {
    auto& tb = tables();
    auto it = tb.byType.find(std::type_index(info));
    return it == tb.byType.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::names() {
    std::vector<std::string> out;
    for (auto& [n, _] : tables().byName) out.push_back(n);
    return out;
}

}  // namespace dive
