// "Water": the sea surface seen from above (sky reflection, sun glint over _Color, its alpha the opacity looking
// straight down) and from below (the bright window overhead); _WaveScale scales the chop (1 = default).
#include "platform/render/shader_library.hpp"

namespace dive {
namespace {

const shaders::RegisterSource kWaterFrag("water.frag", R"glsl(
#include "fog.glsl"
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_Color;
uniform vec4 u_Color;
uniform vec3 u_SunDir;
uniform vec3 u_SunColor;
uniform vec3 u_Ambient;
uniform vec4 u_SkyColor;
uniform vec4 u_HorizonColor;
uniform float u_Time;
uniform float u_WaveScale;
layout(location = 0) out vec4 o_Color;
// Slope of a few travelling waves: enough to break up reflections without a normal map. Short waves fade out
// with distance first, so the far sea does not shimmer into moire.
vec2 wave(vec2 p, float t, vec2 dir, float k, float slope, float speed, float dist) {
  return dir * (slope * cos(k * dot(dir, p) + speed * t) * exp(-dist * k * 0.02));
}
vec3 waveNormal(vec2 p, float t, float dist) {
  vec2 d = wave(p, t, vec2(0.80, 0.60), 0.35, 0.10, 1.1, dist);
  d += wave(p, t, vec2(-0.51, 0.86), 0.62, 0.08, 1.6, dist);
  d += wave(p, t, vec2(0.97, -0.24), 1.15, 0.06, 2.3, dist);
  d += wave(p, t, vec2(-0.32, -0.95), 1.90, 0.045, 3.0, dist);
  d += wave(p, t, vec2(0.17, 0.98), 3.10, 0.03, 4.1, dist);
  return normalize(vec3(-d.x * u_WaveScale, 1.0, -d.y * u_WaveScale));
}
void main() {
  float dist = length(u_CameraPos - v_WorldPos);
  vec3 n = waveNormal(v_WorldPos.xz, u_Time, dist);
  vec3 toEye = (u_CameraPos - v_WorldPos) / max(dist, 1e-4);
  vec3 rgb;
  float alpha;
  if (u_CameraPos.y >= v_WorldPos.y) {
    float cosi = clamp(dot(n, toEye), 0.0, 1.0);
    float fres = 0.02 + 0.98 * pow(1.0 - cosi, 5.0);
    vec3 r = reflect(-toEye, n);
    vec3 sky = mix(u_HorizonColor.rgb, u_SkyColor.rgb, clamp(r.y, 0.0, 1.0));
    vec3 body = u_Color.rgb * (u_Ambient + u_SunColor * 0.5);
    float glint = pow(max(dot(reflect(u_SunDir, n), toEye), 0.0), 180.0);
    rgb = mix(body, sky, fres) + u_SunColor * glint * 2.0;
    alpha = mix(u_Color.a, 1.0, fres);
  } else {
    // From below: the sky shows through a bright window overhead, the rest mirrors the deep water.
    n = -n;
    float cosi = clamp(dot(n, toEye), 0.0, 1.0);
    float window = smoothstep(0.62, 0.74, cosi);
    vec3 deep = u_FogColor.rgb * 0.9;
    vec3 above = (u_SkyColor.rgb + u_SunColor * 0.35) * 1.1;
    rgb = mix(deep, above, window);
    alpha = mix(0.9, 0.55, window);
  }
  o_Color = vec4(mix(u_FogColor.rgb, rgb, fogVisibility(v_WorldPos)), alpha);
}
)glsl");

const shaders::RegisterProgram kWaterProgram({
    .name = "Water",
    .vertex = "mesh.vert",
    .fragment = "water.frag",
    .blend = BlendMode::Alpha,
    .cull = CullMode::Off,
    .depthWrite = false,
    .renderQueue = RenderQueue::Transparent,
    .defaults = {{"_Color", {0.05f, 0.30f, 0.42f, 0.72f}}, {"_WaveScale", {1, 0, 0, 0}}},
});

}  // namespace
}  // namespace dive
