#pragma once
// The full-screen cover of a scene. It starts opaque, uncovers after `delay`, and covers again while `fade`
// is set; each way takes one second, which is what the scene changes wait for.
#include "platform/scene/component.hpp"
#include "platform/ui/ui_group.hpp"

namespace dive {

class Fader : public Component {
public:
    // The fader of the current scene.
    static Ref<Fader> instance;

    bool fade = false;   // true covers (opacity rises), false uncovers
    float delay = 0.0f;  // seconds before the first change of opacity
    Ref<UiGroup> cg;     // the cover, on this object

    void created() override;
    void update() override;
    void visit(Fields& f) override;
};

}  // namespace dive
