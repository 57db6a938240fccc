#include "platform/animation/root_motion_hook.hpp"

#include <map>
#include <typeindex>

namespace dive {

// The component hook mask does not record rootMotion(), so we compare the function the object's virtual table holds
// against the base one (g++'s documented bound member function extension), once per dynamic type.
#if defined(__GNUC__) && !defined(__clang__)
bool OverridesRootMotion(const Component& c) {
    static std::map<std::type_index, bool> known;
    const std::type_index type(typeid(c));
    if (auto it = known.find(type); it != known.end()) return it->second;
    using Fn = void (*)(Component*);
    auto& self = const_cast<Component&>(c);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#pragma GCC diagnostic ignored "-Wpedantic"
    const Fn mine = reinterpret_cast<Fn>(self.*(&Component::rootMotion));
    const Fn base = reinterpret_cast<Fn>(&Component::rootMotion);
#pragma GCC diagnostic pop
    const bool overrides = mine != base;
    known.emplace(type, overrides);
    return overrides;
}
#else
#error "OverridesRootMotion needs g++ (or a rootMotion bit in the component hook mask)"
#endif

}  // namespace dive
