/*
 * Turns a camera's fields and its object's pose into matrices, pixel rectangles, rays and point
 * conversions. World points pass through viewport space, where the camera's rectangle runs from 0
 * to 1, and from there to target pixels. Nothing is cached: matrices, aspect and conversions are
 * worked out from the current fields, pose and target size at each call.
 */
#include "platform/render/camera.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/render_target.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

REEFDIVE_COMPONENT(Camera);

// Listed in the order of ClearMode's values, so the two have to change together.
static constexpr const char* kClearNames[] = {"Sky", "Color", "Depth", "Nothing"};

Camera::Camera() {
    enter(this);
}
Camera::~Camera() {
    leave(this);
}

void Camera::visit(Fields& f) {
    f("fieldOfView", fieldOfView);
    f("nearClip", nearClip);
    f("farClip", farClip);
    f("backgroundColor", backgroundColor);
    f.enumField("clearMode", clearMode, kClearNames);
    f("depth", depth);
    f("cullingMask", cullingMask);
    f("lensFlare", lensFlare);
    f("viewportOrigin", viewportOrigin);
    f("viewportSize", viewportSize);
}

// With several tagged cameras the order of all() decides, not depth.
Camera* Camera::main() {
    for (Camera* c : all())
        if (c->enabledAndActive() && c->object().compareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : all())
        if (c->enabledAndActive()) out.push_back(c);
    // Stable, so cameras of equal depth keep their order from all().
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

PixelRect Camera::pixelRect() const {
    const float tw = static_cast<float>(RenderTarget::width()),
                th = static_cast<float>(RenderTarget::height());
    float x0 = std::clamp(viewportOrigin.x, 0.0f, 1.0f), y0 = std::clamp(viewportOrigin.y, 0.0f, 1.0f);
    // The far edge is clamped on its own: origin -0.25 with size 0.5 leaves 0 to 0.25.
    float x1 = std::clamp(viewportOrigin.x + viewportSize.x, 0.0f, 1.0f);
    float y1 = std::clamp(viewportOrigin.y + viewportSize.y, 0.0f, 1.0f);
    PixelRect r;
    r.x = static_cast<int>(std::lround(x0 * tw));
    r.y = static_cast<int>(std::lround(y0 * th));
    // Edges are rounded, not sizes, so neighbouring viewports meet without a gap: on a target 101
    // wide, two halves become 0 to 51 and 51 to 101. The minimum of 1 keeps aspect() from dividing
    // by zero.
    r.width = std::max(1, static_cast<int>(std::lround(x1 * tw)) - r.x);
    r.height = std::max(1, static_cast<int>(std::lround(y1 * th)) - r.y);
    return r;
}

int Camera::pixelWidth() const {
    return pixelRect().width;
}
int Camera::pixelHeight() const {
    return pixelRect().height;
}
float Camera::aspect() const {
    PixelRect r = pixelRect();
    return static_cast<float>(r.width) / static_cast<float>(r.height);
}

Mat4 Camera::worldToCameraMatrix() const {
    const SceneObject& o = object();
    // Moves the camera to the origin first, then undoes its rotation; the object's scale plays no
    // part.
    return Mat4::rotate(Quat::inverse(o.rotation())) * Mat4::translate(-o.position());
}

Mat4 Camera::projectionMatrix() const {
    float n = std::max(nearClip, 1e-4f);
    // Far is held just beyond near, or the depth range would be empty.
    float f = std::max(farClip, n * 1.001f);
    return Mat4::perspective(std::clamp(fieldOfView, 1e-3f, 179.0f), aspect(), n, f);
}

// Both directions work in view space directly (tan of half the field of view), which is exact for the
// perspective matrix the GPU uses and avoids inverting it.
static float tanHalfFov(const Camera& c) {
    // The same clamp as in projectionMatrix, so converted points agree with what is drawn.
    return std::tan(std::clamp(c.fieldOfView, 1e-3f, 179.0f) * kDeg2Rad * 0.5f);
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    const SceneObject& o = object();
    Vec3 v = Quat::inverse(o.rotation()) * (world - o.position());
    float z = v.z;
    // Points in the camera's plane have no projection; keep them finite and far off screen.
    float zs = std::fabs(z) < 1e-6f ? (z < 0 ? -1e-6f : 1e-6f) : z;
    // At 90 degrees and aspect 1, a view-space point (1, 0, 2) gives nx 0.5 and viewport x 0.75.
    // The z returned is the real one, negative behind the camera.
    float t = tanHalfFov(*this);
    float nx = v.x / (zs * t * aspect());
    float ny = v.y / (zs * t);
    return {nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, z};
}

Vec3 Camera::viewportToWorldPoint(Vec3 vp) const {
    const SceneObject& o = object();
    float t = tanHalfFov(*this);
    float nx = vp.x * 2.0f - 1.0f, ny = vp.y * 2.0f - 1.0f;
    // Needs the distance in vp.z; with 0, every point lands on the camera's position.
    Vec3 v{nx * vp.z * t * aspect(), ny * vp.z * t, vp.z};
    return o.position() + o.rotation() * v;
}

Vec3 Camera::screenToViewportPoint(Vec3 s) const {
    PixelRect r = pixelRect();
    return {(s.x - static_cast<float>(r.x)) / static_cast<float>(r.width),
            (s.y - static_cast<float>(r.y)) / static_cast<float>(r.height), s.z};
}

Vec3 Camera::viewportToScreenPoint(Vec3 v) const {
    PixelRect r = pixelRect();
    return {static_cast<float>(r.x) + v.x * static_cast<float>(r.width),
            static_cast<float>(r.y) + v.y * static_cast<float>(r.height), v.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}
Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

Ray Camera::viewportPointToRay(Vec3 vp) const {
    // The incoming z is ignored.
    Vec3 nearPoint = viewportToWorldPoint({vp.x, vp.y, nearClip});
    return Ray(nearPoint, nearPoint - object().position());
}

Ray Camera::screenPointToRay(Vec3 screen) const {
    return viewportPointToRay(screenToViewportPoint(screen));
}

}  // namespace dive
