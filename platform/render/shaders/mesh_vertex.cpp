// Meshes: position, normal, uv, colour, and per instance the model matrix and tint.
#include "platform/render/shader_library.hpp"

namespace dive {
namespace {

// Gives the instanced mesh shaders their shared inputs, outputs and transforms; mesh.vert is the
// plain user of them, and the coral and fish shaders move the vertex first. The invariant
// gl_Position lets passes that compute it the same way land on equal depths. Normals come out
// unnormalised: a scale of (2, 1, 1) turns (1, 1, 0) into (1, 2, 0), so a fragment stage has to
// normalise them.
const shaders::RegisterSource kMeshInstance("mesh_instance.glsl", R"glsl(
// What every instanced mesh's vertex stage starts from: the vertex, the instance's model matrix and tint, the
// level-of-detail fade, and what the lit fragment stage reads.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_Uv;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec4 a_Model0;
layout(location = 5) in vec4 a_Model1;
layout(location = 6) in vec4 a_Model2;
layout(location = 7) in vec4 a_Model3;
layout(location = 8) in vec4 a_Tint;
#include "lod_vertex.glsl"
uniform mat4 u_ViewProj;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_Uv;
out vec4 v_Color;
invariant gl_Position;
mat4 instanceModel() { return mat4(a_Model0, a_Model1, a_Model2, a_Model3); }
// A normal into the world through the cofactor matrix: right under non-uniform scale, and flipped back for
// mirrored objects.
vec3 instanceNormal(vec3 n) {
  vec3 c0 = a_Model0.xyz, c1 = a_Model1.xyz, c2 = a_Model2.xyz;
  mat3 cof = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
  float s = dot(cross(c0, c1), c2) < 0.0 ? -1.0 : 1.0;
  return cof * n * s;
}
)glsl");

// v_Fade must be written for lodDither(): 1 keeps the whole mesh, 0.25 keeps 4 of every 16 pixels
// and 1.25 the other 12.
const shaders::RegisterSource kMeshVert("mesh.vert", R"glsl(
#include "mesh_instance.glsl"
void main() {
  mat4 model = instanceModel();
  vec4 wp = model * vec4(a_Position, 1.0);
  v_Normal = instanceNormal(a_Normal);
  v_WorldPos = wp.xyz;
  v_Uv = a_Uv;
  v_Color = a_Color * a_Tint;
  v_Fade = a_Params.x;
  gl_Position = u_ViewProj * wp;
}
)glsl");

}  // namespace
}  // namespace dive
