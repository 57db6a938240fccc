#pragma once
// The compass strip on the dive screen: scrolls its repeating picture with the diver's heading, so the heading
// sits in the strip's middle.
//
// Scene fields: "compass" (the strip's RawImage), "player" (the diver).
#include "platform/scene/component.hpp"
#include "platform/ui/raw_image.hpp"

namespace dive {

class SimpleCompass : public Component {
public:
    Ref<RawImage> compass;
    Ref<SceneObject> player;

    void update() override;
    void visit(Fields& f) override;
};

}  // namespace dive
