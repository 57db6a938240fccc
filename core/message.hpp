#pragma once
// Removes its own scene object on its first frame: placeholders that only matter while a scene is being
// edited.
#include "platform/scene/component.hpp"

namespace dive {

class Message : public Component {
public:
    void update() override;
};

}  // namespace dive
