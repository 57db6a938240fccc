#pragma once
// A generated dive-site seabed: the terrain mesh and its collider, with rocks scattered over it.
#include "content/seabed/heightfield.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class SeabedTerrain : public Component {
public:
    int seed = 1;
    float size = 400.0f;
    int resolution = 161;
    // How far the seabed goes on beyond the square, coarser and without a collider: far enough that nobody
    // at the site's boundary sees where it ends through the fog.
    float apron = 260.0f;
    float depth = -34.0f;
    float hills = 9.0f;
    float roughness = 1.2f;
    float clearingRadius = 18.0f;
    float clearingRise = 0.0f;
    float shelfRise = 10.0f;
    int rocks = 60;
    float rockMinSize = 0.8f;
    float rockMaxSize = 4.5f;
    Color sandColor = Color::hex(0xc9b48a);
    Color rockColor = Color::hex(0x6b6a62);
    // The shape kind and its fields (content/seabed/seabed_shapes.hpp); each kind reads its own fields only.
    SeabedShape shape = SeabedShape::Dunes;
    float shapeDirection = 0.0f;
    float basinRadius = 120.0f;
    float basinRim = 30.0f;
    float ridgeHeight = 8.0f;
    float ridgeSpacing = 45.0f;
    float dropDistance = 60.0f;
    float dropDepth = 90.0f;
    float flatRadius = 80.0f;
    Color deepSandColor = Color::hex(0x8f8063);
    Color weedColor = Color::hex(0x5d7045);
    float bareRock = 0.0f;

    void created() override;
    void destroyed() override;
    void visit(Fields& f) override;

    const Heightfield& field() const { return field_; }
    // The square's centre in world space (x, z) and half its side: where the diver can stand.
    Vec2 centre() const { return {field_.origin.x, field_.origin.z}; }
    float halfSize() const { return field_.size * 0.5f; }
    // The seabed of the loaded dive site, if any.
    static SeabedTerrain* active();

private:
    Heightfield field_;
};

}  // namespace dive
