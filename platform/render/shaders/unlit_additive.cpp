// "UnlitAdditive": _MainTex x _Color x vertex colour, premultiplied by alpha and added (black adds nothing);
// _Fog = 1 fades it out in the fog. A "Projector" material drawn on a mesh looks the same.
#include "platform/render/shader_library.hpp"

namespace dive {
namespace {

const shaders::RegisterSource kAdditiveFrag("additive.frag", R"glsl(
#include "fog.glsl"
#include "lod_fragment.glsl"
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_Color;
uniform vec4 u_Color;
uniform sampler2D u_MainTex;
uniform float u_Fog;
layout(location = 0) out vec4 o_Color;
void main() {
  lodDither();
  vec4 c = texture(u_MainTex, v_Uv) * v_Color * u_Color;
  vec3 rgb = c.rgb * c.a;
  if (u_Fog > 0.5) rgb *= fogVisibility(v_WorldPos);
  o_Color = vec4(rgb, 1.0);
}
)glsl");

const shaders::RegisterProgram kUnlitAdditiveProgram({
    .name = "UnlitAdditive",
    .vertex = "mesh.vert",
    .fragment = "additive.frag",
    .fog = FogUse::WhenFogProperty,
    .blend = BlendMode::Additive,
    .cull = CullMode::Off,
    .depthWrite = false,
    .renderQueue = RenderQueue::Transparent,
});
const shaders::RegisterProgram kProjectorProgram({
    .name = "Projector",
    .vertex = "mesh.vert",
    .fragment = "additive.frag",
    .fog = FogUse::WhenFogProperty,
    .blend = BlendMode::Additive,
    .cull = CullMode::Off,
    .depthWrite = false,
    .renderQueue = RenderQueue::Transparent,
});

}  // namespace
}  // namespace dive
