// UI quads in pixels; alpha-only textures (text) take their colour from the vertex.
#include "platform/render/shader_library.hpp"

namespace dive {
namespace {

// Maps pixel positions to the screen and colours the quads from a texture and the vertex colour.
// On a screen 1920 wide, x = 480 lands at -0.5; y = 0 is the bottom edge.
const shaders::RegisterSource kUiVert("ui.vert", R"glsl(
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_Uv;
layout(location = 2) in vec4 a_Color;
uniform vec2 u_Screen;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
  v_Uv = a_Uv;
  v_Color = a_Color;
  gl_Position = vec4(a_Position / u_Screen * 2.0 - 1.0, 0.0, 1.0);
}
)glsl");

// An alpha-only texture carries its coverage in red, so that channel scales the vertex alpha
// alone.
const shaders::RegisterSource kUiFrag("ui.frag", R"glsl(
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D u_MainTex;
uniform float u_AlphaTex;
layout(location = 0) out vec4 o_Color;
void main() {
  vec4 t = texture(u_MainTex, v_Uv);
  if (u_AlphaTex > 0.5) o_Color = vec4(v_Color.rgb, v_Color.a * t.r);
  else o_Color = t * v_Color;
}
)glsl");

const shaders::RegisterProgram kUiProgram({
    .name = "UI",
    .vertex = "ui.vert",
    .fragment = "ui.frag",
    .internal = true,
});

}  // namespace
}  // namespace dive
