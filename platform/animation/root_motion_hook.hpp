#pragma once
// Whether a component overrides Component::rootMotion(), i.e. wants to apply root motion itself.
#include "platform/scene/component.hpp"

namespace dive {

bool OverridesRootMotion(const Component& c);

}  // namespace dive
