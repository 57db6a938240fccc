// What the page (and its smoke test) may ask the game running in it: the scene, and where a scene object is and
// whether it is shown. Only in the browser build.
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/time.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_rect.hpp"

using namespace dive;

// {"scene", "frame", "found", "active", "position", "x", "y", "text"}: position is the object's place in the world
// [x, y, z]; x and y the centre of its UI rectangle in drawable pixels from the lower left, and text what its label
// says, each present only for objects that have one.
extern "C" EMSCRIPTEN_KEEPALIVE const char* reefdive_query(const char* name) {
    static std::string out;
    nlohmann::json j = {{"scene", World::get().currentSceneName()}, {"frame", TimeState::get().frameCount}};
    SceneObject* o = name && *name ? findObject(name) : nullptr;
    j["found"] = o != nullptr;
    j["active"] = o && o->activeInTree();
    if (o) {
        const Vec3 p = o->position();
        j["position"] = {p.x, p.y, p.z};
        if (auto* l = o->getComponent<TextLabel>()) j["text"] = l->text;
        if (auto* r = o->getComponent<UiRect>()) {
            const auto w = r->worldRect();
            j["x"] = (w.min.x + w.max.x) * 0.5f;
            j["y"] = (w.min.y + w.max.y) * 0.5f;
        }
    }
    out = j.dump();
    return out.c_str();
}
#endif
