// "sea_water.glsl": light lost by colour in sea water, for the lit shader. Water takes red within a few metres,
// then green, while blue carries furthest: sunlight loses colour on its way down to a surface, and the light from
// that surface loses more on its way to the eye, where the water's own glow (the fog colour) takes its place.
// Scene values: "SeaWater" = (loss per world unit for red, green, blue; on when w > 0.5), "SeaSurface".x = the
// height of the surface. Off, the colour goes through unchanged: above water nothing changes.
#include "platform/render/shader_library.hpp"

namespace dive {
namespace {

const shaders::RegisterSource kSeaWater("sea_water.glsl", R"glsl(
uniform vec4 scene_SeaWater;
uniform vec4 scene_SeaSurface;
vec3 seaWater(vec3 lit, vec3 worldPos, vec3 cameraPos, vec3 glow) {
  if (scene_SeaWater.w < 0.5) return lit;
  vec3 loss = max(scene_SeaWater.xyz, vec3(0.0));
  float depth = max(scene_SeaSurface.x - worldPos.y, 0.0);
  vec3 through = exp(-loss * length(worldPos - cameraPos));
  return lit * exp(-loss * depth) * through + glow * (1.0 - through);
}
)glsl");

}  // namespace
}  // namespace dive
