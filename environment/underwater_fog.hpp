#pragma once
// How far the diver sees. UnderwaterFog stands a band of blue-grey haze just inside the camera's far clipping
// distance, across the view, from the surface down to 30 units, so the far reef fades out instead of being cut off;
// one mesh of six vertices refilled in place every frame, in both water modes. SwitchFog gives one renderer's
// material the fog distances of the diver's mode. UnderwaterOnly is two settings and no behaviour.
#include <array>

#include "environment/view_sheet.hpp"
#include "platform/render/light.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class UnderwaterFog : public Component {
public:
    static constexpr float width = 10.0f;   // kept with the settings; nothing reads it
    static constexpr float height = 10.0f;  // kept with the settings; nothing reads it
    static constexpr int maxVertices = 6;
    static constexpr int maxIndices = 12;

    Ref<Light> sun;               // kept with the settings; nothing reads it
    MaterialPtr material;         // additive and unfogged: the haze is what the fog looks like
    float time = 0.0f;            // seconds of rebuilds
    float GodRaysScale = 100.0f;  // kept with the settings; nothing reads it
    MeshPtr mf;                   // the mesh, in world coordinates
    Ref<MeshRenderer> mr;

    void start() override;
    void update() override;
    void visit(Fields& f) override;

    // Rebuilds the wall for this frame.
    void Init();

private:
    ViewSheet<maxVertices, maxIndices> sheet_;
    Vec3 view_{0, 0, 1};
    bool warned_ = false;
};

class SwitchFog : public Component {
public:
    // The renderer whose own material gets "_FogStart" and "_FogEnd": the one on this object, else the first one
    // below it (a generated model keeps its renderer on a child).
    Ref<MeshRenderer> rend;
    bool underwater = false;  // the mode when the distances were last set
    int prevQuality = -1;     // the quality level when the distances were last set

    void start() override;
    void update() override;
    void visit(Fields& f) override;

    // The pair for a mode and quality level: (start, end) in world units.
    static Vec2 Distances(bool underwater, int quality);

private:
    bool warned_ = false;
};

class UnderwaterOnly : public Component {
public:
    Ref<SceneObject> obj;
    bool above = false;

    void visit(Fields& f) override;
};

}  // namespace dive
