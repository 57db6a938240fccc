#pragma once
// Translates the text label it sits on once, at start: a label holding a text key shows its translation, any
// other label keeps its text. Without the game state service it leaves the label alone.
#include "platform/scene/component.hpp"

namespace dive {

class Localize : public Component {
public:
    void start() override;
};

}  // namespace dive
