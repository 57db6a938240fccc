#pragma once
// A camera: draws the scene from its object's position along its forward axis. Several active cameras draw in
// order of `depth`, lowest first. Screen points are pixels of the render target with the origin bottom left;
// a screen or viewport point's z is the distance along the view direction.
#include <cstdint>
#include <vector>

#include "platform/math/mat4.hpp"
#include "platform/render/frustum.hpp"
#include "platform/render/ray.hpp"
#include "platform/render/registered.hpp"
#include "platform/scene/component.hpp"

namespace dive {

enum class ClearMode : uint8_t { Skybox, SolidColor, DepthOnly, Nothing };

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class Camera : public Component, public Registered<Camera> {
public:
    Camera();
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color backgroundColor = Color(0.19f, 0.30f, 0.47f, 1.0f);
    ClearMode clearMode = ClearMode::Skybox;
    float depth = 0.0f;
    int cullingMask = -1;  // bit per layer
    bool lensFlare = false;
    // The part of the target this camera covers, in [0, 1] of its width and height.
    Vec2 viewportOrigin{0, 0};
    Vec2 viewportSize{1, 1};

    void visit(Fields& f) override;

    // The first active, enabled camera tagged "MainCamera"; nullptr when there is none.
    static Camera* main();
    // Active and enabled cameras in drawing order.
    static std::vector<Camera*> allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    PixelRect pixelRect() const;
    float aspect() const;

    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
    Frustum frustum() const { return Frustum::fromMatrix(viewProjectionMatrix()); }

    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;
    Vec3 worldToViewportPoint(Vec3 world) const;
    Vec3 viewportToWorldPoint(Vec3 viewport) const;
    Vec3 screenToViewportPoint(Vec3 screen) const;
    Vec3 viewportToScreenPoint(Vec3 viewport) const;
    // From the near plane through the point, away from the camera.
    Ray screenPointToRay(Vec3 screen) const;
    Ray viewportPointToRay(Vec3 viewport) const;
    // Whether a world-space box is at least partly inside the view volume.
    bool canSee(const Bounds& worldBounds) const { return frustum().intersects(worldBounds); }
    bool cullsLayer(int layer) const { return (cullingMask & (1 << (layer & 31))) == 0; }
};

}  // namespace dive
