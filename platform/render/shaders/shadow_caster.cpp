// The sun's shadow map: depth only.
#include "platform/render/shader_library.hpp"

namespace dive {
namespace {

const shaders::RegisterSource kDepthFrag("depth.frag", R"glsl(
void main() {}
)glsl");

const shaders::RegisterProgram kShadowcasterProgram({
    .name = "ShadowCaster",
    .vertex = "mesh.vert",
    .fragment = "depth.frag",
    .internal = true,
});

}  // namespace
}  // namespace dive
