// "Sprite" on a mesh: _MainTex x _Color x vertex colour, alpha-blended and fogged.
#include "platform/render/shader_library.hpp"

namespace dive {
namespace {

// Fog pulls the colour toward the fog's own and leaves alpha alone, so a distant sprite takes on
// the fog colour without becoming more transparent.
const shaders::RegisterSource kAlphaFrag("alpha.frag", R"glsl(
#include "fog.glsl"
#include "lod_fragment.glsl"
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_Color;
uniform vec4 u_Color;
uniform sampler2D u_MainTex;
layout(location = 0) out vec4 o_Color;
void main() {
  lodDither();
  vec4 c = texture(u_MainTex, v_Uv) * v_Color * u_Color;
  o_Color = vec4(mix(u_FogColor.rgb, c.rgb, fogVisibility(v_WorldPos)), c.a);
}
)glsl");

// With depth writes off, a sprite does not hide others drawn after it behind its clear parts.
const shaders::RegisterProgram kSpriteProgram({
    .name = "Sprite",
    .vertex = "mesh.vert",
    .fragment = "alpha.frag",
    .fog = FogUse::Always,
    .blend = BlendMode::Alpha,
    .cull = CullMode::Off,
    .depthWrite = false,
    .renderQueue = RenderQueue::Transparent,
});

}  // namespace
}  // namespace dive
