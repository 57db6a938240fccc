#include "flow/scene_load.hpp"

#include "platform/scene/registry.hpp"
#include "platform/time/loop.hpp"

namespace dive {
REEFDIVE_COMPONENT(SceneLoad);

void SceneLoad::visit(Fields& f) {
    f("sceneName", sceneName);
    // Scene events take no arguments, so the name comes from the field.
    f.op("LoadScene", [this] { LoadScene(sceneName); });
}

void SceneLoad::LoadScene(const std::string& name) { dive::loadScene(name); }

}  // namespace dive
