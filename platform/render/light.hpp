#pragma once
// A directional light (the sun): it shines along its object's forward axis.
#include "platform/math/color.hpp"
#include "platform/render/registered.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class Light : public Component, public Registered<Light> {
public:
    Light();
    ~Light() override;

    Color color = Color::white();
    float intensity = 1.0f;

    void visit(Fields& f) override;

    // The direction the light travels (its object's forward axis).
    Vec3 direction() const;
    // The light the scene is lit by: the first active, enabled light; nullptr when there is none.
    static Light* sun();
};

}  // namespace dive
