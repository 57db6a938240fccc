#pragma once
// Projects its material's "_ShadowTex" texture along its object's forward axis (usually straight down) onto
// the surfaces in front of it within `farClip`, added on top of their lighting. The caustics use it.
#include "platform/render/bounds.hpp"
#include "platform/render/frustum.hpp"
#include "platform/render/material.hpp"
#include "platform/render/registered.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class Projector : public Component, public Registered<Projector> {
public:
    Projector();
    ~Projector() override;

    MaterialPtr material;  // shader "Projector"; reads "_ShadowTex", "_Color" and the float "_Intensity"
    float nearClip = 0.1f;
    float farClip = 50.0f;
    float fieldOfView = 60.0f;
    bool orthographic = true;
    float orthographicSize = 10.0f;  // half the height of the projected area
    float aspectRatio = 1.0f;
    int ignoreLayers = 0;  // bit per layer: receivers on these layers get nothing
    // Texture repeats across the projected area (caustic frames tile).
    float tiling = 1.0f;

    void visit(Fields& f) override;

    // World to the projector's clip space (GL convention); its xy in [-1, 1] cover the texture once per
    // tiling.
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const;
    Frustum frustum() const { return Frustum::fromMatrix(viewProjectionMatrix()); }
    // The box around the projected volume, for finding receivers.
    Bounds worldBounds() const;
};

}  // namespace dive
