// The sun glare: its occlusion probe and the glow and ghost quads.
#include "platform/render/shader_library.hpp"

namespace dive {
namespace {

// Places each quad on the screen by its own centre and half size, at depth 1.0, the far plane,
// then shades it by distance from its centre as a disc, a ring or a mix of both. With u_Probe set,
// the same quads write plain zeros instead.
const shaders::RegisterSource kFlareVert("flare.vert", R"glsl(
layout(location = 0) in vec2 a_Corner;
layout(location = 1) in vec4 a_Rect;   // centre (ndc), half size (ndc)
layout(location = 2) in vec4 a_Color;
layout(location = 3) in float a_Ring;
out vec2 v_Local;
out vec4 v_Color;
out float v_Ring;
void main() {
  v_Local = a_Corner;
  v_Color = a_Color;
  v_Ring = a_Ring;
  gl_Position = vec4(a_Rect.xy + a_Corner * a_Rect.zw, 1.0, 1.0);
}
)glsl");

// The disc falls with the square of the distance left to the rim: 1 at the centre, 0.25 halfway
// out. The max holds it at 0 in the corners of the quad, where d passes 1.
const shaders::RegisterSource kFlareFrag("flare.frag", R"glsl(
in vec2 v_Local;
in vec4 v_Color;
in float v_Ring;
uniform float u_Probe;
layout(location = 0) out vec4 o_Color;
void main() {
  if (u_Probe > 0.5) { o_Color = vec4(0.0); return; }
  float d = length(v_Local);
  float disc = pow(max(1.0 - d, 0.0), 2.0);
  float ring = exp(-pow((d - 0.8) * 9.0, 2.0));
  float a = mix(disc, ring, v_Ring);
  o_Color = vec4(v_Color.rgb * v_Color.a * a, 1.0);
}
)glsl");

const shaders::RegisterProgram kFlareProgram({
    .name = "Flare",
    .vertex = "flare.vert",
    .fragment = "flare.frag",
    .internal = true,
});

}  // namespace
}  // namespace dive
