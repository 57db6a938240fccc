#pragma once
// Puts a scene's fog, ambient light and sky into the process-wide render settings when the scene wakes up.
#include "platform/render/render_settings.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class SceneLook : public Component {
public:
    RenderSettings look;

    void created() override { RenderSettings::get() = look; }
    void visit(Fields& f) override { look.visit(f); }
};

}  // namespace dive
