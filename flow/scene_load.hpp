#pragma once
// Loads a named scene at once, without a fade, when a UI control asks.
#include <string>

#include "platform/scene/component.hpp"

namespace dive {

class SceneLoad : public Component {
public:
    std::string sceneName;  // what the bound operation loads

    void visit(Fields& f) override;
    void LoadScene(const std::string& name);
};

}  // namespace dive
