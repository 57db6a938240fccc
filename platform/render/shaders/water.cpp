// "Water": the sea surface. From above: the surface's own normal (from the simulated slopes, carried in the mesh)
// roughened by fine ripples that fade with distance, the sky and the sun reflected by Fresnel's rule over the
// water's body colour (_Color, its alpha the opacity looking straight down), and foam where the surface bunches up
// (the vertex colour's red). From below: the window onto the sky that refraction opens overhead, with the sun's
// disc blurred through it, and outside it the deep water mirrored back down, dark. _WaveScale scales the ripples
// (1 = default).
#include "platform/render/shader_library.hpp"

namespace dive {
namespace {

const shaders::RegisterSource kWaterFrag("water.frag", R"glsl(
#include "fog.glsl"
#include "lod_fragment.glsl"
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
// Slope of a few short travelling ripples, finer than the simulated sea's samples. They fade with distance
// (first the shortest), so the far sea does not shimmer into moire.
vec2 ripple(vec2 p, float t, vec2 dir, float k, float slope, float speed, float dist) {
  return dir * (slope * cos(k * dot(dir, p) + speed * t) * exp(-dist * k * 0.025));
}
vec2 ripples(vec2 p, float t, float dist) {
  vec2 d = ripple(p, t, vec2(0.80, 0.60), 2.3, 0.05, 4.7, dist);
  d += ripple(p, t, vec2(-0.51, 0.86), 3.7, 0.04, 6.0, dist);
  d += ripple(p, t, vec2(0.97, -0.24), 5.9, 0.03, 7.6, dist);
  d += ripple(p, t, vec2(-0.32, -0.95), 8.3, 0.02, 9.0, dist);
  return d * u_WaveScale;
}
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
// Soft value noise for the foam's patches.
float noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}
vec3 skyAlong(vec3 dir) {
  return mix(u_HorizonColor.rgb, u_SkyColor.rgb, pow(clamp(dir.y, 0.0, 1.0), 0.6));
}
void main() {
  lodDither();
  float dist = length(u_CameraPos - v_WorldPos);
  vec3 toEye = (u_CameraPos - v_WorldPos) / max(dist, 1e-4);
  vec3 base = normalize(v_Normal);
  if (base.y < 0.0) base = -base;
  vec2 d = ripples(v_WorldPos.xz, u_Time, dist);
  vec3 n = normalize(base + vec3(-d.x, 0.0, -d.y));
  vec3 toSun = -u_SunDir;
  float foam = clamp(v_Color.r, 0.0, 1.0);
  foam *= smoothstep(0.25, 0.75, noise(v_WorldPos.xz * 1.7 + vec2(u_Time * 0.3, 0.0)) + foam * 0.5);
  vec3 rgb;
  float alpha;
  if (u_CameraPos.y >= v_WorldPos.y) {
    float cosi = clamp(dot(n, toEye), 0.0, 1.0);
    float fres = 0.02 + 0.98 * pow(1.0 - cosi, 5.0);
    vec3 r = reflect(-toEye, n);
    vec3 sky = skyAlong(r);
    // The water's body: lit from above, a little brighter where a crest faces the sun and light gets into it.
    float scatter = clamp(dot(base, toSun), 0.0, 1.0) * 0.25 + clamp(v_WorldPos.y - u_CameraPos.y + 2.0, 0.0, 2.0) * 0.03;
    vec3 body = u_Color.rgb * (u_Ambient + u_SunColor * (0.45 + scatter));
    float sharp = mix(600.0, 80.0, clamp(dist / 300.0, 0.0, 1.0));
    float glint = pow(max(dot(r, toSun), 0.0), sharp) * (1.0 - foam);
    rgb = mix(body, sky, fres) + u_SunColor * glint * 3.0;
    vec3 foamColor = vec3(0.92, 0.95, 0.96) * (u_Ambient + u_SunColor * 0.8);
    rgb = mix(rgb, foamColor, foam);
    alpha = max(mix(u_Color.a, 1.0, fres), foam);
  } else {
    // From below the surface faces down. A ray from the eye leaves the water only inside the cone that
    // refraction allows (Snell's window); outside it the surface mirrors the deep water back down.
    n = -n;
    vec3 up = -toEye;
    vec3 out_ = refract(up, n, 1.33);
    vec3 deep = u_FogColor.rgb * 0.45;
    if (dot(out_, out_) < 1e-6) {
      rgb = deep;
      alpha = 0.92;
    } else {
      vec3 above = skyAlong(out_) * 1.25 + u_SunColor * 0.15;
      // The sun's disc, blurred by the ripples, and its wide glow.
      float s = max(dot(out_, toSun), 0.0);
      above += u_SunColor * (pow(s, 180.0) * 4.0 + pow(s, 12.0) * 0.5);
      // The window's rim darkens toward the deep mirror rather than stopping hard.
      float rim = smoothstep(0.0, 0.25, out_.y);
      rgb = mix(deep, above, rim);
      alpha = mix(0.92, 0.6, rim);
    }
    rgb = mix(rgb, vec3(0.85, 0.9, 0.92) * (u_Ambient + u_SunColor * 0.3), foam * 0.6);
  }
  o_Color = vec4(mix(u_FogColor.rgb, rgb, fogVisibility(v_WorldPos)), alpha);
}
)glsl");

const shaders::RegisterProgram kWaterProgram({
    .name = "Water",
    .vertex = "mesh.vert",
    .fragment = "water.frag",
    .fog = FogUse::Always,
    .blend = BlendMode::Alpha,
    .cull = CullMode::Off,
    .depthWrite = false,
    .renderQueue = RenderQueue::Transparent,
    .defaults = {{"_Color", {0.05f, 0.30f, 0.42f, 0.72f}}, {"_WaveScale", {1, 0, 0, 0}}},
});

}  // namespace
}  // namespace dive
