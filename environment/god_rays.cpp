#include "environment/god_rays.hpp"

#include <cmath>

#include "environment/view_camera.hpp"
#include "platform/log/log.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/time.hpp"

namespace dive {

REEFDIVE_COMPONENT(GodRays);

void GodRays::visit(Fields& f) {
    f("GodRaysDensity", GodRaysDensity);
    f("frameRate", frameRate);
    f("sun", sun);
    f.enumField("texture", textureSet, lightFrameNames());
    f("GodRaysScale", GodRaysScale);
}

void GodRays::start() {
    if (texture.empty()) texture = lightFrames(textureSet);
    if (!material) {
        material = std::make_shared<Material>("UnlitAdditive");
        material->name = "god rays";
        // Far curtains thin out in the water's haze like everything else.
        material->setFloat("_Fog", 1.0f);
    }
    // Ten soft curtains across the view: on a software rasteriser their fill was a quarter of the High frame.
    // A picture of them at a quarter of the size along each side, added back, looks the same.
    material->setFloat("_LowResolution", 1.0f);
    sheet_.attach(*this, "god rays", mf, mr);
    Init();
    mf->markDynamic();
    ShowForQuality();
}

void GodRays::update() {
    Init();
    ShowForQuality();
}

// Ten curtains over the whole view are the dearest thing the lowest level would draw (on a two-core machine they
// took half the frame), so it leaves them out; the mesh is still refilled, ready for a switch back.
void GodRays::ShowForQuality() {
    if (MeshRenderer* r = mr.get()) r->setEnabled(QualitySettings::getQualityLevel() > 0);
}

int GodRays::FrameIndex() const {
    if (texture.empty()) return -1;
    const auto n = static_cast<long long>(texture.size());
    long long i = static_cast<long long>(frameRate * time) % n;
    return static_cast<int>(i < 0 ? i + n : i);
}

void GodRays::Init() {
    time += time::frameSeconds();
    const float k = 0.3f + 0.7f * std::fabs(std::sin(time));

    Camera* cam = ActiveViewCamera();
    Light* light = sun.get();
    if (!cam || !light || !mf) {
        if (!warned_)
            logWarning("GodRays on '", object().path(), "': ", !light ? "no sun is set" : "there is no active camera",
                       "; the light curtains stay as they were");
        warned_ = true;
        return;
    }
    const Color sc = light->color;
    const Color ray(0.2f * k * sc.r, 0.2f * k * sc.g, 0.2f * k * sc.b, 1.0f);

    const SceneObject& camObj = cam->object();
    const Vec3 c = camObj.position();
    const Vec3 f = view_ = HorizontalView(camObj, view_);
    const Vec3 w = Vec3{-f.z, 0.0f, f.x} * 50.0f;

    const Vec3 d = light->object().forward();
    const Vec2 s{5.0f * d.x, 5.0f * d.z};
    const float h = -20.0f * k - 30.0f;
    Vec2 o{-h * d.x, -h * d.z};
    if (QualitySettings::getQualityLevel() == 0) o = o * 0.5f;

    Vec2 p{20.0f * std::floor((c.x + c.y * d.x - 15.0f * f.x) / 20.0f),
           20.0f * std::floor((c.z + c.y * d.z - 15.0f * f.z) / 20.0f)};
    const Color black = Color::black();
    const float scale = GodRaysScale;
    for (int j = 0; j < 10; ++j) {
        const Vec2 l{p.x - w.x, p.y - w.z}, r{p.x + w.x, p.y + w.z};
        const Vec2 lt{l.x / scale, l.y / scale}, rt{r.x / scale, r.y / scale};
        const int v = 6 * j;
        sheet_.vertices[v + 0] = {l.x, 0.0f, l.y};
        sheet_.vertices[v + 1] = {r.x, 0.0f, r.y};
        sheet_.vertices[v + 2] = {l.x + s.x, -5.0f, l.y + s.y};
        sheet_.vertices[v + 3] = {r.x + s.x, -5.0f, r.y + s.y};
        sheet_.vertices[v + 4] = {l.x + o.x, h, l.y + o.y};
        sheet_.vertices[v + 5] = {r.x + o.x, h, r.y + o.y};
        sheet_.colors[v + 0] = black;
        sheet_.colors[v + 1] = black;
        sheet_.colors[v + 2] = ray;
        sheet_.colors[v + 3] = ray;
        sheet_.colors[v + 4] = black;
        sheet_.colors[v + 5] = black;
        for (int e = 0; e < 6; e += 2) {
            sheet_.uv[v + e] = lt;
            sheet_.uv[v + e + 1] = rt;
        }
        const int t = 12 * j;
        const int tri[12] = {v, v + 1, v + 3, v, v + 3, v + 2, v + 2, v + 3, v + 5, v + 2, v + 5, v + 4};
        for (int e = 0; e < 12; ++e) sheet_.indices[t + e] = tri[e];
        p.x += 5.0f * f.x;
        p.y += 5.0f * f.z;
    }
    sheet_.upload(*mf);

    mr->material = material;
    const int frame = FrameIndex();
    // The same frame again would only make the renderer re-read the material.
    if (frame >= 0 && texture[static_cast<size_t>(frame)].get() != shown_) {
        material->setMainTexture(texture[static_cast<size_t>(frame)]);
        shown_ = texture[static_cast<size_t>(frame)].get();
    }
    mf->recalculateBounds();
}

}  // namespace dive
