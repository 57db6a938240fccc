// "LowResolutionAdd": the smaller picture of the low-resolution sheets (the light curtains), read with linear
// filtering and added over the scene, one triangle over the screen.
#include "platform/render/shader_library.hpp"

namespace dive {
namespace {

const shaders::RegisterSource kLowAddFrag("low_add.frag", R"glsl(
in vec2 v_Uv;
uniform sampler2D u_Scene;  // the smaller picture
layout(location = 0) out vec4 o_Color;
void main() {
  o_Color = vec4(texture(u_Scene, v_Uv).rgb, 1.0);
}
)glsl");

const shaders::RegisterProgram kLowAddProgram({
    .name = "LowResolutionAdd",
    .vertex = "edge_filter.vert",
    .fragment = "low_add.frag",
    .internal = true,
});

}  // namespace
}  // namespace dive
