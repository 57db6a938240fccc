// A projector's texture (_ShadowTex x _Color x _Intensity) laid again over the lit surfaces in its volume,
// fading at the far end and the sides.
#include "platform/render/shader_library.hpp"

namespace dive {
namespace {

// Takes the surface point into the projector's clip space, drops it outside the volume, and scales
// the tiled texture by facing, distance, side and fog. Points with w at or below 0 go too, since
// the divide could fold them back into range. Halfway to the far end in depth reach is still 1, at
// three quarters 0.5. Fog only dims the result and mixes in no fog colour. The falloffs match
// projectedLight() in projected_light.glsl.
const shaders::RegisterSource kProjectorFrag("projector.frag", R"glsl(
#include "fog.glsl"
#include "lod_fragment.glsl"
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_Color;
uniform mat4 u_ProjViewProj;
uniform vec3 u_ProjDir;
uniform vec4 u_Color;
uniform float u_Intensity;
uniform float u_Tiling;
uniform sampler2D u_ShadowTex;
layout(location = 0) out vec4 o_Color;
void main() {
  lodDither();
  vec4 pc = u_ProjViewProj * vec4(v_WorldPos, 1.0);
  vec3 p = pc.xyz / pc.w;
  if (pc.w <= 0.0 || abs(p.x) > 1.0 || abs(p.y) > 1.0 || abs(p.z) > 1.0) discard;
  vec3 n = normalize(v_Normal);
  if (!gl_FrontFacing) n = -n;
  float facing = clamp(dot(n, -u_ProjDir), 0.0, 1.0);
  // Soft at the far end of the range and at the sides, so the projected area has no hard border.
  float reach = 1.0 - smoothstep(0.5, 1.0, p.z * 0.5 + 0.5);
  float side = 1.0 - smoothstep(0.8, 1.0, max(abs(p.x), abs(p.y)));
  vec2 uv = (p.xy * 0.5 + 0.5) * u_Tiling;
  vec3 rgb = texture(u_ShadowTex, uv).rgb * u_Color.rgb * u_Color.a * u_Intensity;
  o_Color = vec4(rgb * facing * reach * side * fogVisibility(v_WorldPos), 1.0);
}
)glsl");

// Sharing mesh.vert with "Lit" gives both passes the same depth on the same mesh.
const shaders::RegisterProgram kProjectorreceiverProgram({
    .name = "ProjectorReceiver",
    .vertex = "mesh.vert",
    .fragment = "projector.frag",
    .internal = true,
    .fog = FogUse::Always,
    .defaults = {{"_Intensity", {1, 0, 0, 0}}},
});

}  // namespace
}  // namespace dive
