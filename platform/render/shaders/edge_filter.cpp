// Edge smoothing after the picture is drawn, in place of multisampling: one triangle over the screen reads the
// scene's colour; where the brightness round a pixel changes sharply it finds the edge's direction from four
// diagonal taps and blends along it (never across), so silhouettes and thin lines lose their steps while flat
// areas and textures come through untouched. Seven taps a pixel and no more: a software rasteriser pays for each
// of them on every pixel of the screen.
#include "platform/render/shader_library.hpp"

namespace dive {
namespace {

const shaders::RegisterSource kEdgeFilterVert("edge_filter.vert", R"glsl(
out vec2 v_Uv;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_Uv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)glsl");

const shaders::RegisterSource kEdgeFilterFrag("edge_filter.frag", R"glsl(
in vec2 v_Uv;
uniform sampler2D u_Scene;  // the picture, linearly filtered
uniform vec2 u_Screen;      // its size in pixels
layout(location = 0) out vec4 o_Color;

float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

void main() {
  vec2 px = 1.0 / u_Screen;
  // The pixel itself needs no filtering: a plain fetch is the cheapest read there is.
  vec3 m = texelFetch(u_Scene, ivec2(gl_FragCoord.xy), 0).rgb;
  // Each diagonal tap sits on a pixel corner: the linear filter hands back the mean of four pixels.
  float nw = luma(texture(u_Scene, v_Uv + vec2(-0.5, -0.5) * px).rgb);
  float ne = luma(texture(u_Scene, v_Uv + vec2(0.5, -0.5) * px).rgb);
  float sw = luma(texture(u_Scene, v_Uv + vec2(-0.5, 0.5) * px).rgb);
  float se = luma(texture(u_Scene, v_Uv + vec2(0.5, 0.5) * px).rgb);
  float lm = luma(m);
  float lo = min(lm, min(min(nw, ne), min(sw, se)));
  float hi = max(lm, max(max(nw, ne), max(sw, se)));
  // Across the steepest change is the edge's normal; along the edge is where to blend.
  vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-6.0), vec2(6.0)) * px;
  // One tap each way along the edge, up to two pixels out: a software rasteriser pays for every tap of every
  // pixel (it runs both sides of a branch), so the blend makes do with two.
  vec3 a = texture(u_Scene, v_Uv - dir * (1.0 / 3.0)).rgb;
  vec3 b = texture(u_Scene, v_Uv + dir * (1.0 / 3.0)).rgb;
  vec3 blend = 0.25 * m + 0.375 * (a + b);
  float lb = luma(blend);
  // Flat or softly graded (fog, water, sand) stays as it is, and so does a blend that left the neighbourhood's
  // range: it crossed into something else.
  bool even = hi - lo < max(0.04, hi * 0.15);
  o_Color = vec4((even || lb < lo || lb > hi) ? m : blend, 1.0);
}
)glsl");

const shaders::RegisterProgram kEdgeFilterProgram({
    .name = "EdgeFilter",
    .vertex = "edge_filter.vert",
    .fragment = "edge_filter.frag",
    .internal = true,
});

}  // namespace
}  // namespace dive
