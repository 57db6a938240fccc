// Cross-fading two levels of detail by dithering: a mesh vertex shader passes the instance's fade on, a
// fragment shader calls lodDither() first. Only the program variant built with LOD_DITHER (used for instances in
// a fade, see InstanceData::params) discards anything; in the plain one lodDither() is empty, so whole
// instances keep the depth test ahead of shading.
#include "platform/render/shader_library.hpp"

namespace dive {
namespace {

const shaders::RegisterSource kLodVertex("lod_vertex.glsl", R"glsl(
layout(location = 9) in vec4 a_Params;  // x: the level-of-detail fade
flat out float v_Fade;
)glsl");

const shaders::RegisterSource kLodFragment("lod_fragment.glsl", R"glsl(
flat in float v_Fade;
void lodDither() {
#ifdef LOD_DITHER
  // A 4x4 ordered threshold: the level fading in takes the pixels below its fade, the one fading out the rest.
  const float kBayer[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0,
                                     3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
  ivec2 p = ivec2(mod(gl_FragCoord.xy, 4.0));
  float t = (kBayer[p.y * 4 + p.x] + 0.5) / 16.0;
  if (v_Fade < 1.0 ? t >= v_Fade : (v_Fade > 1.0 && t < v_Fade - 1.0)) discard;
#endif
}
)glsl");

}  // namespace
}  // namespace dive
