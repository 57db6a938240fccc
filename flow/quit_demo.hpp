#pragma once
// Back to a configured scene when the back key (Escape) goes down.
#include <string>

#include "platform/scene/component.hpp"

namespace dive {

class QuitDemo : public Component {
public:
    std::string menuSceneName = "menu";

    void update() override;
    void visit(Fields& f) override;
    void Back();
};

}  // namespace dive
