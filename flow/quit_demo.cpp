/*
 * Loads the scene named in menuSceneName, with no fade of its own, when Escape goes down or a
 * scene event calls Back.
 */
#include "flow/quit_demo.hpp"

#include "platform/input/input.hpp"
#include "platform/scene/registry.hpp"
#include "platform/time/loop.hpp"

namespace dive {
REEFDIVE_COMPONENT(QuitDemo);

void QuitDemo::visit(Fields& f) {
    f("menuSceneName", menuSceneName);
    f.op("Back", [this] { Back(); });
}

void QuitDemo::update() {
    if (input::keyPressed(Key::Escape)) Back();
}

void QuitDemo::Back() { loadScene(menuSceneName); }

}  // namespace dive
