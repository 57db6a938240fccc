#pragma once
// Shafts of sunlight below the surface: ten curtains 100 units wide, 5 apart along the camera's view over the
// ground, hanging from the surface to a depth that breathes between 36 and 50, slanted along the sun and
// brightest in a band 5 below the surface. One mesh, refilled in place every frame in fixed arrays; the
// curtains keep to a 20-unit grid so small camera moves do not slide them. The streaks come from an animated
// texture laid on from above (texture coordinates are world x and z over GodRaysScale). The lowest quality level
// leaves them undrawn.
#include <array>

#include "content/light/light_frames.hpp"
#include "environment/view_sheet.hpp"
#include "platform/render/light.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class GodRays : public Component {
public:
    static constexpr float width = 10.0f;   // kept with the settings; nothing reads it
    static constexpr float height = 10.0f;  // kept with the settings; nothing reads it
    static constexpr int maxVertices = 120;
    static constexpr int maxIndices = 240;

    float GodRaysDensity = 1.0f;  // kept with the settings; nothing reads it
    float frameRate = 10.0f;      // texture frames per second
    Ref<Light> sun;               // its forward direction slants the curtains, its colour tints them
    // The animation frames; scene files name a generated set ("texture": "godrays"), filled in at start.
    LightFrames textureSet = LightFrames::GodRays;
    std::vector<TexturePtr> texture;
    MaterialPtr material;         // additive: black adds nothing, so the curtain edges vanish
    float time = 0.0f;            // seconds of rebuilds
    float GodRaysScale = 100.0f;  // world units per texture repeat
    MeshPtr mf;                   // the mesh, in world coordinates
    Ref<MeshRenderer> mr;

    void start() override;
    void update() override;
    void visit(Fields& f) override;

    // Rebuilds the curtains for this frame.
    void Init();

    // The frame of `texture` shown at `time`.
    int FrameIndex() const;

private:
    void ShowForQuality();
    ViewSheet<maxVertices, maxIndices> sheet_;
    Vec3 view_{0, 0, 1};
    const Texture* shown_ = nullptr;
    bool warned_ = false;
};

}  // namespace dive
