#pragma once
// The visible sea: a mesh on a child of the ocean object, rebuilt after every frame's updates around the main
// camera from the service's waves, and drawn with the water shader (which shades it from above and from below).
// It lives on its own component so that it keeps following the camera, flat, while the service is switched off.
#include "platform/ocean/surface_grid.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class OceanSurface;

class OceanSurfaceView : public Component {
public:
    void afterUpdate() override;

    // Made by the service at its creation; a view without a service removes itself.
    void bind(OceanSurface* source);
    OceanSurface* source() const { return source_.get(); }

    // Rebuilds the mesh now for the current camera and sea.
    void rebuild();
    MeshRenderer* renderer() const { return renderer_.get(); }
    const MeshPtr& mesh() const { return mesh_; }
    const SurfaceGrid& grid() const { return grid_; }
    // Middle of the grid at the last rebuild, world (x, z).
    Vec2 centre() const { return centre_; }
    // The last rebuild's surface in world space (the mesh holds it in the object's own space).
    const SurfaceFrame& worldFrame() const { return frame_; }

private:
    void ensureRenderer();
    void syncMaterial();
    void upload();
    void toObjectSpace(const Mat4& toWorld);

    Ref<OceanSurface> source_;
    Ref<MeshRenderer> renderer_;
    MeshPtr mesh_;
    MaterialPtr material_;
    SurfaceGrid grid_;
    SurfaceFrame frame_;
    std::vector<Vec3> localPositions_, localNormals_;
    Vec2 centre_;
    bool topologyChanged_ = true;
};

}  // namespace dive
