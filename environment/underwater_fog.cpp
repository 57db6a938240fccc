/*
 * Limits the view by two independent means. UnderwaterFog refills one additive mesh each frame so
 * that it stays at the far end of the active camera's view, while SwitchFog writes fog distances
 * into a renderer's material when the water mode or quality level changes. Both warn once and
 * leave things as they were when what they need is absent.
 */
#include "environment/underwater_fog.hpp"

#include "diver/scale_switch.hpp"
#include "environment/view_camera.hpp"
#include "platform/log/log.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/time.hpp"

namespace dive {

REEFDIVE_COMPONENT(UnderwaterFog);
REEFDIVE_COMPONENT(SwitchFog);
REEFDIVE_COMPONENT(UnderwaterOnly);

namespace {
constexpr Color kHaze{0.15f, 0.15f, 0.2f, 1.0f};
}  // namespace

void UnderwaterFog::visit(Fields& f) {
    f("sun", sun);
    f("GodRaysScale", GodRaysScale);
}

void UnderwaterFog::start() {
    if (!material) {
        material = std::make_shared<Material>("UnlitAdditive");
        material->name = "fog wall";
    }
    // The sheet has to be attached before Init(), which returns early while mf is null.
    sheet_.attach(*this, "fog wall", mf, mr);
    Init();
    mf->markDynamic();
}

void UnderwaterFog::update() { Init(); }

void UnderwaterFog::Init() {
    time += time::frameSeconds();
    Camera* cam = ActiveViewCamera();
    if (!cam || !mf) {
        if (!warned_) logWarning("UnderwaterFog on '", object().path(), "': there is no active camera; the fog wall stays as it was");
        warned_ = true;
        return;
    }
    const SceneObject& camObj = cam->object();
    const Vec3 c = camObj.position();
    // The last direction is fed back in, so the wall keeps its place when the camera gives no
    // heading along the ground.
    const Vec3 f = view_ = HorizontalView(camObj, view_);
    // At right angles to the view and 200 long, which makes the wall 400 units wide.
    const Vec3 w = Vec3{-f.z, 0.0f, f.x} * 200.0f;
    const float dist = cam->farClip - 5.0f;
    const float x = c.x + dist * f.x, z = c.z + dist * f.z;
    const float t = QualitySettings::getQualityLevel() == 0 ? -10.0f : -4.0f;

    // Vertices 0 and 1 are the line of full haze at t, 2 and 3 the lower edge, 4 and 5 the
    // surface.
    sheet_.vertices = {Vec3{x - w.x, t, z - w.z}, Vec3{x + w.x, t, z + w.z},   Vec3{x + w.x, -30.0f, z + w.z},
                 Vec3{x - w.x, -30.0f, z - w.z}, Vec3{x - w.x, 0.0f, z - w.z}, Vec3{x + w.x, 0.0f, z + w.z}};
    const Color black = Color::black();
    // Black adds nothing in an additive material, so the haze fades out both ways from t. With t =
    // -4 it is at half strength at -2 and at -17.
    sheet_.colors = {kHaze, kHaze, black, black, black, black};
    sheet_.uv = {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}, Vec2{0, 0}, Vec2{1, 0}};
    sheet_.indices = {0, 1, 2, 0, 2, 3, 4, 5, 0, 0, 5, 1};
    sheet_.upload(*mf);
    mr->material = material;
    // The wall moves with the camera, so bounds from an earlier frame could get it culled while in
    // view.
    mf->recalculateBounds();
}

void SwitchFog::visit(Fields& f) {
    f("underwater", underwater);
    f("prevQuality", prevQuality);
}

void SwitchFog::start() {
    MeshRenderer* r = object().getComponent<MeshRenderer>();
    if (!r) r = object().getComponentInTree<MeshRenderer>(true);
    rend = r;
}

// Every level above the lowest gets the high pair, as the view distance does.
Vec2 SwitchFog::Distances(bool under, int quality) {
    if (!under) return {500.0f, 600.0f};
    return quality >= 1 ? Vec2{30.0f, 70.0f} : Vec2{50.0f, 50.0f};
}

void SwitchFog::update() {
    ScaleSwitch* modes = ScaleSwitch::instance.get();
    const bool mode = modes && modes->underwater;
    const int q = QualitySettings::getQualityLevel();
    if (underwater == mode && prevQuality == q) return;
    MeshRenderer* r = rend.get();
    if (!r || !r->material) {
        if (!warned_) logWarning("SwitchFog on '", object().path(), "': no renderer with a material to give the fog distances");
        warned_ = true;
        return;
    }
    // Recorded only once a material is found; until then the test above keeps failing and each
    // frame tries again.
    prevQuality = q;
    underwater = mode;
    const Vec2 d = Distances(mode, q);
    Material& m = r->ownMaterial();
    m.setFloat("_FogStart", d.x);
    m.setFloat("_FogEnd", d.y);
}

void UnderwaterOnly::visit(Fields& f) {
    f("obj", obj);
    f("above", above);
}

}  // namespace dive
