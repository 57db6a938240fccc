#include "environment/sea_water.hpp"

#include "diver/scale_switch.hpp"
#include "platform/math/scalar.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/scene/registry.hpp"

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

void SeaWater::update() {
    const ScaleSwitch* modes = ScaleSwitch::instance.get();
    const bool on = Active(modes && modes->underwater, QualitySettings::getQualityLevel());
    auto& values = RenderSettings::get().shaderValues;
    const float k = scalar::clamp01(strength);
    values[kWater] = Vec4(absorption.x * k, absorption.y * k, absorption.z * k, on ? 1.0f : 0.0f);
    // The surface as the water modes follow it, smoothed: the waves' own rise and fall would only flicker.
    values[kSurface] = Vec4(modes ? modes->waterLevel : 0.0f, 0.0f, 0.0f, 0.0f);
}

void SeaWater::becameDisabled() { destroyed(); }

void SeaWater::destroyed() {
    auto& values = RenderSettings::get().shaderValues;
    values.erase(kWater);
    values.erase(kSurface);
}

}  // namespace dive
