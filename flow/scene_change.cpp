/*
 * Raises the fade flag and leaves the load to a delayed callback, which keeps its own copy of the
 * scene name because the caller's string may be gone by then.
 */
#include "flow/scene_change.hpp"

#include "core/fader.hpp"
#include "core/loading_hint.hpp"
#include "platform/time/loop.hpp"

namespace dive {
void ChangeSceneAfterFade(Component& owner, const std::string& sceneName) {
    if (Fader* f = Fader::instance.get()) f->fade = true;
    LoadingHint::SceneChangeStarted();
    owner.waitThenCallback(1.0f, [sceneName] { loadScene(sceneName); });
}
}  // namespace dive
