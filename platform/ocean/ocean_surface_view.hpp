#pragma once
// The visible sea: a mesh on a child of the ocean object, around the main camera, drawn with the water shader
// (which shades it from above and from below). The service's worker builds each frame's vertices; after the
// frame's updates this component hands the finished arrays to the mesh without copying them. It lives on its own
// component so that it keeps following the camera, flat, while the service is switched off.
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

    // Brings the mesh up to date with the service's latest sea (or a flat one while the service is off).
    void rebuild();
    MeshRenderer* renderer() const { return renderer_.get(); }
    const MeshPtr& mesh() const { return mesh_; }
    // The lattice the mesh was last laid out on.
    const SurfaceGrid& grid() const { return grid_; }
    // Middle of the surface at the last rebuild, world (x, z).
    Vec2 centre() const { return centre_; }
    // Serial of the sea the mesh shows (0 before the first).
    uint64_t shownSerial() const { return shownSerial_; }

private:
    void ensureRenderer();
    void syncMaterial();
    void showFlat();

    Ref<OceanSurface> source_;
    Ref<MeshRenderer> renderer_;
    MeshPtr mesh_;
    MaterialPtr material_;
    SurfaceGrid grid_;  // the lattice's triangles, and the flat sea while the service is off
    SurfaceFrame flat_;
    Vec2 centre_;
    uint64_t shownSerial_ = 0;
    SurfaceGridSettings trianglesFor_;
    bool hasTriangles_ = false;
};

}  // namespace dive
