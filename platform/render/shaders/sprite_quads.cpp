// Sprite renderers: quads from a per-instance centre and axes, alpha-blended or added, fogged.
#include "platform/render/shader_library.hpp"

namespace dive {
namespace {

// Builds each quad in the world from its centre and two axes, then textures, tints and fogs it.
// Corners run from -1 to 1, so the axes are half extents. The UV rectangle holds two opposite
// corners, not a corner and a size: corner (1, -1) reads (z, y).
const shaders::RegisterSource kSpriteVert("sprite.vert", R"glsl(
layout(location = 0) in vec2 a_Corner;
layout(location = 1) in vec3 a_Center;
layout(location = 2) in vec3 a_Right;
layout(location = 3) in vec3 a_Up;
layout(location = 4) in vec4 a_Color;
layout(location = 5) in vec4 a_UvRect;
uniform mat4 u_ViewProj;
out vec3 v_WorldPos;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
  vec3 wp = a_Center + a_Right * a_Corner.x + a_Up * a_Corner.y;
  vec2 t = a_Corner * 0.5 + 0.5;
  v_Uv = mix(a_UvRect.xy, a_UvRect.zw, t);
  v_Color = a_Color;
  v_WorldPos = wp;
  gl_Position = u_ViewProj * vec4(wp, 1.0);
}
)glsl");

// Added sprites fade to black in fog, because mixing in the fog colour would brighten the scene;
// blended ones turn into the fog colour and keep their alpha.
const shaders::RegisterSource kSpriteFrag("sprite.frag", R"glsl(
#include "fog.glsl"
in vec3 v_WorldPos;
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D u_MainTex;
uniform float u_Additive;
layout(location = 0) out vec4 o_Color;
void main() {
  vec4 c = texture(u_MainTex, v_Uv) * v_Color;
  float vis = fogVisibility(v_WorldPos);
  if (u_Additive > 0.5) o_Color = vec4(c.rgb * c.a * vis, 1.0);
  else o_Color = vec4(mix(u_FogColor.rgb, c.rgb, vis), c.a);
}
)glsl");

const shaders::RegisterProgram kSpritequadsProgram({
    .name = "SpriteQuads",
    .vertex = "sprite.vert",
    .fragment = "sprite.frag",
    .internal = true,
});

}  // namespace
}  // namespace dive
