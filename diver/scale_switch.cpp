#include "diver/scale_switch.hpp"

#include <algorithm>

#include "core/audio_manager.hpp"
#include "core/music_manager.hpp"
#include "diver/depth_light.hpp"
#include "diver/dive_off_boat.hpp"
#include "platform/ocean/ocean_surface.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/time.hpp"

namespace dive {

REEFDIVE_COMPONENT(ScaleSwitch);

Ref<ScaleSwitch> ScaleSwitch::instance;

namespace {
constexpr float kUnderwaterAfter = 2.0f;
// The first under-water frame, before any quality level has been applied, sees this far.
constexpr float kFirstUnderwaterFarClip = 70.0f;
constexpr float kAboveWaterFarClip = 10000.0f;
constexpr Color kAboveWaterAmbient{0.5f, 0.5f, 0.5f, 1.0f};

Color ScaledRgb(const Color& c, float k) { return Color(c.r * k, c.g * k, c.b * k, c.a); }
}  // namespace

// Every level above the lowest gets the long view: a build with more than two levels must not give its top level
// the low look.
float ScaleSwitch::UnderwaterFarClip(int quality) { return quality >= 1 ? 70.0f : 50.0f; }
float ScaleSwitch::UnderwaterFogDensity(int quality) { return quality >= 1 ? 0.03f : 0.05f; }

void ScaleSwitch::visit(Fields& f) {
    f("caust", caust);
    f("sun", sun);
    f("cameras", cameras);
}

void ScaleSwitch::start() {
    waterLevel = 0.0f;
    qualityLevel = -1;
    instance = this;
    // The hook reads the class-wide handle, so the service never holds on to a switch of a scene that has gone.
    OceanSurface::onCameraWaterHeight = [](float h) {
        if (ScaleSwitch* s = ScaleSwitch::instance.get()) s->waterLevelActive = h;
    };
    const RenderSettings& rs = RenderSettings::get();
    defaultFogColor = rs.fogColor;
    defaultAmbient = rs.ambientLight;
    defaultSunColor = sun ? sun->color : Color::white();
    MusicManager::PlayMusic("wind");
}

void ScaleSwitch::destroyed() {
    if (instance.get() == this) instance.reset();
}

void ScaleSwitch::update() {
    const float dt = time::frameSeconds();
    RenderSettings& rs = RenderSettings::get();

    if (underwater) {
        const int level = QualitySettings::getQualityLevel();
        if (level != qualityLevel) {
            qualityLevel = level;
            if (Camera* c = prevCamera.get()) c->farClip = UnderwaterFarClip(level);
            rs.fogMode = FogMode::ExponentialSquared;
            rs.fogDensity = UnderwaterFogDensity(level);
        }
    }

    if (waterLevel < waterLevelActive)
        waterLevel = std::min(waterLevel + dt, waterLevelActive);
    else
        waterLevel = std::max(waterLevel - dt, waterLevelActive);

    if (DiveOffBoat* diver = DiveOffBoat::instance.get(); diver && diver->hasDived) diveTime += dt;

    // Copied: a camera switched on from inside SetCamera's calls must not invalidate the walk.
    const std::vector<Ref<Camera>> list = cameras;
    for (const auto& ref : list) {
        Camera* c = ref.get();
        if (!c || !c->object().activeInTree()) continue;
        if (diveTime > kUnderwaterAfter) {
            if (!underwater || prevCamera.get() != c) SetCamera(c, true);
            underwater = true;
        } else {
            if (underwater || prevCamera.get() != c) SetCamera(c, false);
            underwater = false;
        }
    }

    Camera* cam = prevCamera.get();
    if (!cam) return;
    const SceneObject& view = cam->object();
    const float k = DepthLightFactor(view.forward().y, view.position().y);
    if (underwater) {
        const Color light(k * seaTint.r, k * seaTint.g, k * seaTint.b, k);
        if (Light* s = sun.get()) s->color = defaultSunColor * light;
        rs.ambientLight = defaultAmbient * light;
    } else {
        if (Light* s = sun.get()) s->color = Color::white();
        rs.ambientLight = kAboveWaterAmbient;
    }
    cam->backgroundColor = ScaledRgb(defaultFogColor, k);
    rs.fogColor = ScaledRgb(defaultFogColor, k);
}

void ScaleSwitch::SetCamera(Camera* c, bool under) {
    if (!c) return;
    prevCamera = c;
    RenderSettings& rs = RenderSettings::get();
    const float sx = object().localScale().x;
    if (under) {
        MusicManager::PlayMusic("bg");
        object().setLocalScale({sx, -sx, sx});
        rs.fog = true;
        // After the first frame the chosen quality's view distance holds for a camera switched in later too, so
        // a view switch does not undo the player's choice of the low level.
        c->farClip = qualityLevel < 0 ? kFirstUnderwaterFarClip : UnderwaterFarClip(qualityLevel);
        c->clearMode = ClearMode::SolidColor;
        c->backgroundColor = defaultFogColor;
        rs.fogColor = defaultFogColor;
        c->lensFlare = false;
        if (!divingStarted) AudioManager::Sfx("diving");
        divingStarted = true;
        if (SceneObject* o = caust.get()) o->setActive(true);
    } else {
        object().setLocalScale({sx, sx, sx});
        rs.fog = false;
        if (Camera* main = Camera::main()) main->farClip = kAboveWaterFarClip;
        c->clearMode = ClearMode::SolidColor;
        c->lensFlare = true;
        if (SceneObject* o = caust.get()) o->setActive(false);
    }
}

}  // namespace dive
