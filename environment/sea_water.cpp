#include "environment/sea_water.hpp"

#include <algorithm>
#include <cmath>

#include "diver/scale_switch.hpp"
#include "platform/math/scalar.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

REEFDIVE_COMPONENT(SeaWater);

namespace {
constexpr const char* kWater = "SeaWater";
constexpr const char* kSurface = "SeaSurface";
}  // namespace

void SeaWater::visit(Fields& f) {
    f("absorption", absorption);
    f("strength", strength);
}

Color SeaWater::Transmission(float depth) const {
    const float k = scalar::clamp01(strength) * std::max(depth, 0.0f);
    return Color(std::exp(-absorption.x * k), std::exp(-absorption.y * k), std::exp(-absorption.z * k), 1.0f);
}

void SeaWater::update() {
    ScaleSwitch* modes = ScaleSwitch::instance.get();
    const bool underwater = modes && modes->underwater;
    const int quality = QualitySettings::getQualityLevel();
    const bool on = Active(underwater, quality);
    auto& values = RenderSettings::get().shaderValues;
    const float k = scalar::clamp01(strength);
    values[kWater] = Vec4(absorption.x * k, absorption.y * k, absorption.z * k, on ? 1.0f : 0.0f);
    // The surface as the water modes follow it, smoothed: the waves' own rise and fall would only flicker.
    values[kSurface] = Vec4(modes ? modes->waterLevel : 0.0f, 0.0f, 0.0f, 0.0f);
    if (!modes) return;
    // Where the shaders leave the colour out, the light itself takes the colour of the water over the camera.
    const Camera* cam = modes->prevCamera.get();
    modes->seaTint = underwater && !on && cam ? Transmission(modes->waterLevel - cam->object().position().y)
                                             : Color::white();
}

void SeaWater::becameDisabled() { destroyed(); }

void SeaWater::destroyed() {
    auto& values = RenderSettings::get().shaderValues;
    values.erase(kWater);
    values.erase(kSurface);
    if (ScaleSwitch* modes = ScaleSwitch::instance.get()) modes->seaTint = Color::white();
}

}  // namespace dive
