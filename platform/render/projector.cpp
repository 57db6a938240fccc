/*
 * Builds the projector's matrices from its fields and its object's pose, and derives the box
 * around the projected volume by undoing them.
 */
#include "platform/render/projector.hpp"

#include <algorithm>
#include <cmath>

#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

REEFDIVE_COMPONENT(Projector);

Projector::Projector() {
    enter(this);
}
Projector::~Projector() {
    leave(this);
}

void Projector::visit(Fields& f) {
    f("nearClip", nearClip);
    f("farClip", farClip);
    f("fieldOfView", fieldOfView);
    f("orthographic", orthographic);
    f("orthographicSize", orthographicSize);
    f("aspectRatio", aspectRatio);
    f("ignoreLayers", ignoreLayers);
    f("tiling", tiling);
}

Mat4 Projector::projectionMatrix() const {
    float n = std::max(nearClip, 1e-4f);
    // Far is kept just beyond near so that the depth range is never empty: near 0.1 with far 0.05
    // gives a far plane of 0.1001.
    float fc = std::max(farClip, n * 1.001f);
    float a = std::max(aspectRatio, 1e-4f);
    if (orthographic) {
        float h = std::max(orthographicSize, 1e-4f);
        return Mat4::ortho(-h * a, h * a, -h, h, n, fc);
    }
    return Mat4::perspective(std::clamp(fieldOfView, 1e-3f, 179.0f), a, n, fc);
}

Mat4 Projector::viewProjectionMatrix() const {
    const SceneObject& o = object();
    // Read from right to left: move the world to the projector's position, undo its rotation, then
    // project. The object's scale plays no part.
    return projectionMatrix() * Mat4::rotate(Quat::inverse(o.rotation())) * Mat4::translate(-o.position());
}

Bounds Projector::worldBounds() const {
    Mat4 inv = viewProjectionMatrix().inverse();
    Bounds b(inv.projectPoint({-1, -1, -1}), Vec3{});
    // The bits of i pick the corners of the clip cube: 5 is x = 1, y = -1, z = 1. Corner 0 already
    // seeded the box.
    for (int i = 1; i < 8; ++i)
        b.encapsulate(inv.projectPoint({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f}));
    return b;
}

}  // namespace dive
