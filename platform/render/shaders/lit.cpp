// "Lit": the sun with its shadows, ambient light and fog over _MainTex x _Color x vertex colour x tint;
// _FogStart and _FogEnd (both set) add a linear fog of the material's own on top of the scene's; under water the
// sea takes colour away with depth and distance first (sea_water.glsl). _Translucency (0 by default) is for thin
// sheets (a sea fan's lace, a blade of grass): they take that share of the sun through them from behind, their
// shading leans toward the light from above, which reaches both faces of a sheet standing upright, and the
// face turned from the sun is not darkened by the sheet's own shadow. The caustics' projected light goes on
// top, fogged like the surface (projected_light.glsl).
#include "platform/render/shader_library.hpp"

namespace dive {
namespace {

const shaders::RegisterSource kLitFrag("lit.frag", R"glsl(
#include "fog.glsl"
#include "lod_fragment.glsl"
#include "projected_light.glsl"
#include "sea_water.glsl"
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_Color;
uniform vec3 u_SunDir;
uniform vec3 u_SunColor;
uniform vec3 u_Ambient;
uniform vec4 u_Color;
uniform float u_Translucency;
uniform sampler2D u_MainTex;
uniform sampler2DShadow u_ShadowMap;
uniform mat4 u_ShadowViewProj;
uniform vec4 u_ShadowInfo;  // centre of the shadowed region, its radius (0: no shadows)
layout(location = 0) out vec4 o_Color;
float sunShadow(vec3 n) {
#ifdef NO_SUN_SHADOW
  // Drawn where no caster stands sunwards: every look-up would find the map clear. A software rasteriser pays
  // for look-ups even behind a branch that skips them, so this variant leaves them out.
  return 1.0;
#else
  if (u_ShadowInfo.w <= 0.0) return 1.0;
  float size = float(textureSize(u_ShadowMap, 0).x);
  // Pushed out along the normal by about a texel, against shadow acne on the lit side.
  vec3 p = v_WorldPos + n * (3.0 * u_ShadowInfo.w / size);
  vec4 sc = u_ShadowViewProj * vec4(p, 1.0);
  vec3 c = sc.xyz / sc.w * 0.5 + 0.5;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  float t = 1.0 / size;
  float s = texture(u_ShadowMap, vec3(c.xy + vec2(-0.7, -0.7) * t, c.z));
  s += texture(u_ShadowMap, vec3(c.xy + vec2(0.7, -0.7) * t, c.z));
  s += texture(u_ShadowMap, vec3(c.xy + vec2(-0.7, 0.7) * t, c.z));
  s += texture(u_ShadowMap, vec3(c.xy + vec2(0.7, 0.7) * t, c.z));
  float fade = smoothstep(0.75, 1.0, length(v_WorldPos - u_ShadowInfo.xyz) / u_ShadowInfo.w);
  return mix(s * 0.25, 1.0, fade);
#endif
}
void main() {
  lodDither();
  vec3 n = normalize(v_Normal);
  if (!gl_FrontFacing) n = -n;
  vec4 albedo = texture(u_MainTex, v_Uv) * v_Color * u_Color;
  // A little wrap keeps the sides of corals from going flat black under a high sun.
  float facing = dot(n, -u_SunDir);
  // The side of the surface the shadow is looked up from: a sheet's shaded face would find the sheet itself.
  vec3 shadowSide = n;
  if (u_Translucency > 0.0) {
    if (facing < 0.0) shadowSide = -n;
    facing = max(dot(normalize(n + vec3(0.0, u_Translucency, 0.0)), -u_SunDir), -facing * u_Translucency);
  }
  float ndl = clamp((facing + 0.2) / 1.2, 0.0, 1.0);
  if (ndl > 0.0) ndl *= sunShadow(shadowSide);
  vec3 lit = seaWater(albedo.rgb * (u_Ambient + u_SunColor * ndl), v_WorldPos, u_CameraPos, u_FogColor.rgb);
  float seen = fogVisibility(v_WorldPos);
  o_Color = vec4(mix(u_FogColor.rgb, lit, seen) + projectedLight(v_WorldPos, n) * seen, albedo.a);
}
)glsl");

const shaders::RegisterProgram kLitProgram({
    .name = "Lit",
    .vertex = "mesh.vert",
    .fragment = "lit.frag",
    .fog = FogUse::Always,
});

}  // namespace
}  // namespace dive
