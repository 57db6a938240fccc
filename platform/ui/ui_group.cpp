#include "platform/ui/ui_group.hpp"

#include <cmath>

#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

REEFDIVE_COMPONENT(UiGroup);

void UiGroup::visit(Fields& f) {
    f("alpha", alpha_);
    f("interactable", interactable);
    f("blocksTaps", blocksTaps);
}

// The loader writes the field directly; hold a scene's value to the bounds as well.
void UiGroup::created() { setAlpha(alpha_); }

void UiGroup::setAlpha(float a) { alpha_ = std::isnan(a) ? 0.0f : scalar::clamp01(a); }
// Clamped on reading too: a group on an object that is still inactive has not been created yet.
float UiGroup::alpha() const { return std::isnan(alpha_) ? 0.0f : scalar::clamp01(alpha_); }

UiGroupState groupStateOf(const SceneObject& o) {
    UiGroupState s;
    for (const SceneObject* p = &o; p; p = p->parent())
        for (auto* g : p->getComponents<UiGroup>())
            if (g->enabled()) s.apply(*g);
    return s;
}

}  // namespace dive
