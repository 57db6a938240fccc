// The procedural sky: one triangle over the viewport at the far plane, graded from the ground to the zenith,
// with the sun's disc and halo.
#include "platform/render/shader_library.hpp"

namespace dive {
namespace {

const shaders::RegisterSource kSkyVert("sky.vert", R"glsl(
out vec2 v_Ndc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_Ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)glsl");

const shaders::RegisterSource kSkyFrag("sky.frag", R"glsl(
in vec2 v_Ndc;
uniform mat4 u_InvViewProj;
uniform vec3 u_CameraPos;
uniform vec3 u_SunDir;
uniform vec3 u_SunColor;
uniform vec4 u_SkyColor;
uniform vec4 u_HorizonColor;
uniform vec4 u_GroundColor;
layout(location = 0) out vec4 o_Color;
void main() {
  vec4 far = u_InvViewProj * vec4(v_Ndc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - u_CameraPos);
  vec3 c;
  if (dir.y >= 0.0) c = mix(u_HorizonColor.rgb, u_SkyColor.rgb, pow(dir.y, 0.6));
  else c = mix(u_HorizonColor.rgb, u_GroundColor.rgb, pow(-dir.y, 0.4));
  float s = max(dot(dir, -u_SunDir), 0.0);
  c += u_SunColor * (pow(s, 900.0) * 3.0 + pow(s, 12.0) * 0.25);
  o_Color = vec4(c, 1.0);
}
)glsl");

const shaders::RegisterProgram kSkyProgram({
    .name = "Sky",
    .vertex = "sky.vert",
    .fragment = "sky.frag",
    .internal = true,
});

}  // namespace
}  // namespace dive
