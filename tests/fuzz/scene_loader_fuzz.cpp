// Fuzz entry point for the scene loader: any bytes either build a scene or are rejected with a SceneError;
// nothing may crash, hang or leave half a scene behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/log/log.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/time/loop.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dive;
    static bool once = [] {
        setLogQuiet(true);
        return true;
    }();
    (void)once;
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t before = World::get().objectCount();
    try {
        SceneLoader::loadSceneFromText(text, "fuzz.json", "fuzz");
        Engine::get().runFrame(0.02f);
        Engine::get().runFrame(0.02f);
    } catch (const SceneError&) {
        // A rejected file must leave the world as it was.
        if (World::get().objectCount() != before) std::abort();
    }
    try {
        SceneLoader::templateFromText(text, "fuzz");
    } catch (const SceneError&) {
    }
    World::get().clear();
    return 0;
}
