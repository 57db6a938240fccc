// Swimming fish. The mesh lies along local +z (head) to -z (tail), about one unit long. A wave runs from the
// head to the tail, sideways (local x), its amplitude growing toward the tail; the instance tint's alpha is
// the tail-beat rate in tenths of beats per second, which also sets the fish's own phase. Everything else as
// mesh.vert, so a school of thousands animates here and draws instanced.
// "Fish": lit as "Lit" (lit.frag), drawn from both sides since fins are single sheets.
#include "platform/render/shader_library.hpp"

namespace dive {
namespace {

const shaders::RegisterSource kFishVert("fish.vert", R"glsl(
#include "mesh_instance.glsl"
uniform float u_Time;
void main() {
  mat4 model = instanceModel();
  float beats = a_Tint.a * 10.0;
  float phase = fract(a_Tint.a * 7919.37) * 6.2831853;
  // 0 at the head, 1 at the tail fin's tip; the front third hardly moves.
  float t = clamp((0.3 - a_Position.z) / 1.0, 0.0, 1.0);
  float amp = 0.02 + 0.14 * t * t;
  float wave = 6.2831853 * (beats * mod(u_Time, 1000.0)) + phase + a_Position.z * 5.5;
  vec3 p = a_Position;
  p.x += amp * sin(wave);
  // The body's slope along the wave turns the normals with it.
  vec3 n = a_Normal;
  n.x -= n.z * amp * 5.5 * cos(wave);
  vec4 wp = model * vec4(p, 1.0);
  v_Normal = instanceNormal(n);
  v_WorldPos = wp.xyz;
  v_Uv = a_Uv;
  v_Fade = a_Params.x;
  v_Color = a_Color * vec4(a_Tint.rgb, 1.0);
  gl_Position = u_ViewProj * wp;
}
)glsl");

const shaders::RegisterProgram kFishProgram({
    .name = "Fish",
    .vertex = "fish.vert",
    .fragment = "lit.frag",
    .fog = FogUse::Always,
    .cull = CullMode::Off,
});

}  // namespace
}  // namespace dive
