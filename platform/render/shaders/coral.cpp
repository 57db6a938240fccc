// Corals that move with the water: sea fans, anemones, soft corals and sea grass. The mesh stands on its origin,
// local +y up; a vertex swings sideways by "_SwayReach" (local units) at "_SwayHeight" and above, less with the
// square of its height below that, so roots stay put and tips move most. Each coral swings in its own phase,
// taken from where it stands, and the swing travels up the coral a little behind its base. Everything else as
// mesh.vert, so a meadow of them draws instanced.
// "Coral": lit as "Lit" (lit.frag); reads _SwayReach, _SwayHeight, and _Color and _MainTex as "Lit" does.
#include "platform/render/shader_library.hpp"

namespace dive {
namespace {

const shaders::RegisterSource kCoralVert("coral.vert", R"glsl(
#include "mesh_instance.glsl"
uniform float u_Time;
uniform float u_SwayReach;
uniform float u_SwayHeight;
void main() {
  mat4 model = instanceModel();
  float h = clamp(a_Position.y / max(u_SwayHeight, 0.01), 0.0, 1.0);
  float phase = dot(a_Model3.xz, vec2(0.37, 0.61));
  float t = mod(u_Time, 1000.0) - h * 0.8;
  // A slow surge with a quicker flutter on top, the flutter across the surge.
  vec2 swing = vec2(sin(t * 1.1 + phase) + 0.3 * sin(t * 2.9 + phase * 1.7),
                    0.5 * cos(t * 0.8 + phase * 1.3) + 0.2 * sin(t * 3.7 + phase));
  vec3 p = a_Position;
  p.xz += swing * (u_SwayReach * h * h);
  vec4 wp = model * vec4(p, 1.0);
  v_Normal = instanceNormal(a_Normal);
  v_WorldPos = wp.xyz;
  v_Uv = a_Uv;
  v_Color = a_Color * a_Tint;
  v_Fade = a_Params.x;
  gl_Position = u_ViewProj * wp;
}
)glsl");

const shaders::RegisterProgram kCoralProgram({
    .name = "Coral",
    .vertex = "coral.vert",
    .fragment = "lit.frag",
    .defaults = {{"_SwayReach", {0.05f, 0, 0, 0}}, {"_SwayHeight", {1.0f, 0, 0, 0}}},
});

}  // namespace
}  // namespace dive
