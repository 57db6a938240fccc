// "projected_light.glsl": a projector's texture laid over a lit surface, for the lit shader (the caustics): the
// texture (tiling across the projected area) x the projector's colour, on surfaces facing against the
// projection, soft at the far end of its range and at its sides so the projected area has no hard border.
// u_ProjLight.w says whether the batch being drawn takes it (0: nothing is added).
#include "platform/render/shader_library.hpp"

namespace dive {
namespace {

const shaders::RegisterSource kProjectedLight("projected_light.glsl", R"glsl(
uniform mat4 u_ProjViewProj;
uniform vec3 u_ProjDir;
uniform float u_Tiling;
uniform vec4 u_ProjLight;
uniform sampler2D u_ProjTex;
vec3 projectedLight(vec3 worldPos, vec3 n) {
#ifdef NO_PROJECTED_LIGHT
  // The variant for batches that do not take it: a software rasteriser would pay for the look-up below even
  // behind the test that skips it.
  return vec3(0.0);
#else
  if (u_ProjLight.w < 0.5) return vec3(0.0);
  vec4 pc = u_ProjViewProj * vec4(worldPos, 1.0);
  vec3 p = pc.xyz / pc.w;
  if (pc.w <= 0.0 || abs(p.x) > 1.0 || abs(p.y) > 1.0 || abs(p.z) > 1.0) return vec3(0.0);
  float facing = clamp(dot(n, -u_ProjDir), 0.0, 1.0);
  float reach = 1.0 - smoothstep(0.5, 1.0, p.z * 0.5 + 0.5);
  float side = 1.0 - smoothstep(0.8, 1.0, max(abs(p.x), abs(p.y)));
  vec2 uv = (p.xy * 0.5 + 0.5) * u_Tiling;
  return texture(u_ProjTex, uv).rgb * u_ProjLight.rgb * (facing * reach * side);
#endif
}
)glsl");

}  // namespace
}  // namespace dive
