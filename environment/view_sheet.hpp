#pragma once
// The arrays behind a mesh that a component refills in place every frame in front of the camera (the light
// curtains, the fog wall): fixed sizes, so a frame allocates nothing, and the four channels handed to the mesh
// in one place.
#include <array>
#include <memory>
#include <span>
#include <string>

#include "platform/math/color.hpp"
#include "platform/math/vec.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

template <int Vertices, int Indices>
struct ViewSheet {
    std::array<Vec3, Vertices> vertices{};
    std::array<Vec2, Vertices> uv{};
    std::array<Color, Vertices> colors{};  // cleared to (0, 0, 0, 0) by attach: nothing shows until filled
    std::array<int, Indices> indices{};

    // Empties the arrays, makes `mesh` of them and gives `owner` a renderer for it that casts no shadow.
    void attach(Component& owner, const std::string& name, MeshPtr& mesh, Ref<MeshRenderer>& renderer) {
        vertices.fill(Vec3{});
        uv.fill(Vec2{});
        colors.fill(Color::clear());
        indices.fill(0);
        mesh = std::make_shared<Mesh>(name);
        renderer = owner.object().addComponent<MeshRenderer>();
        renderer->mesh = mesh;
        renderer->castShadows = false;
        upload(*mesh);
    }
    // Hands the arrays as they stand to the mesh.
    void upload(Mesh& mesh) const {
        mesh.setPositions(vertices);
        mesh.setUv(uv);
        mesh.setColors(colors);
        mesh.setTriangles(std::span<const int>(indices));
    }
};

}  // namespace dive
