/*
 * Passes SceneLook to the component registration macro at namespace scope.
 */
#include "platform/render/scene_look.hpp"

#include "platform/scene/registry.hpp"

namespace dive {
REEFDIVE_COMPONENT(SceneLook);
}  // namespace dive
