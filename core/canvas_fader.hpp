#pragma once
// A UI group that shows while the player touches the screen, stays for two seconds after the touch ends and
// then fades away over two more.
#include "platform/scene/component.hpp"
#include "platform/ui/ui_group.hpp"

namespace dive {

class CanvasFader : public Component {
public:
    Ref<UiGroup> cg;    // on this object, found at start
    float time = 0.0f;  // countdown of the visible period, seconds

    void start() override;
    void update() override;
    void visit(Fields& f) override;
};

}  // namespace dive
