/*
 * Holds the renderer's shaders as text: vertex stages place meshes, sprites, sky, flares and UI,
 * and fragment stages colour them. No source carries its own #version line, so a prelude has to go
 * in front before compiling. Stages are joined by name: an out such as v_WorldPos must match the
 * fragment stage's in by name and type, so rename both together. The fog function is pasted in by
 * string concatenation and returns 1 for a clear view and 0 for full fog. Opaque and alpha-blended
 * colours are mixed toward the fog colour by it, additive ones are dimmed.
 */
#include "platform/render/gl/shader_sources.hpp"

namespace dive::glsl {

// The newline matters: the fogged sources start straight with a uniform declaration, which would
// otherwise run into the #version directive.
const char* const kDesktopPrelude = "#version 330 core\n";
// ES fragment shaders have no default precision for floats or for sampler2DShadow, so without
// these lines the lit shader would not compile. Integers would default to mediump there.
const char* const kEsPrelude =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";

// Shared by every fragment shader that fogs: the scene fog (mode 0 none, 1 linear, 2 exp, 3 exp2) and the
// material's own linear distances ("_FogStart", "_FogEnd") when it has them.
#define FOG_GLSL                                                                                             \
    "uniform vec3 u_CameraPos;\n"                                                                            \
    "uniform vec4 u_FogColor;\n"                                                                             \
    "uniform vec4 u_FogParams;\n"                                                                            \
    "uniform vec3 u_MatFog;\n"                                                                               \
    "float fogVisibility(vec3 worldPos) {\n"                                                                 \
    "  float d = length(worldPos - u_CameraPos);\n"                                                          \
    "  float v = 1.0;\n"                                                                                     \
    "  int mode = int(u_FogParams.x + 0.5);\n"                                                               \
    "  if (mode == 1) v = clamp((u_FogParams.w - d) / max(u_FogParams.w - u_FogParams.z, 1e-4), 0.0, "       \
    "1.0);\n"                                                                                                \
    "  else if (mode == 2) v = exp(-u_FogParams.y * d);\n"                                                   \
    "  else if (mode == 3) { float k = u_FogParams.y * d; v = exp(-k * k); }\n"                              \
    "  if (u_MatFog.z > 0.5) v *= clamp((u_MatFog.y - d) / max(u_MatFog.y - u_MatFog.x, 1e-4), 0.0, 1.0);\n" \
    "  return v;\n"                                                                                          \
    "}\n"

// The model matrix arrives as four columns, one attribute each. The cofactor columns are cross
// products of the other two axes: with x stretched by 2 they give diag(1, 2, 2), so the normal (1,
// 1, 0) becomes (1, 2, 0), still at right angles to the stretched surface (2, -1, 0). The result
// is not unit length, so fragment stages normalize it. The invariant qualifier lets programs that
// share this position code produce the same depth for the same input, which matters when a mesh is
// drawn again over itself.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_Uv;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec4 a_Model0;
layout(location = 5) in vec4 a_Model1;
layout(location = 6) in vec4 a_Model2;
layout(location = 7) in vec4 a_Model3;
layout(location = 8) in vec4 a_Tint;
uniform mat4 u_ViewProj;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_Uv;
out vec4 v_Color;
invariant gl_Position;
void main() {
  mat4 model = mat4(a_Model0, a_Model1, a_Model2, a_Model3);
  vec4 wp = model * vec4(a_Position, 1.0);
  // Normals through the cofactor matrix: right under non-uniform scale, and flipped back for mirrored objects.
  vec3 c0 = a_Model0.xyz, c1 = a_Model1.xyz, c2 = a_Model2.xyz;
  mat3 cof = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
  float s = dot(cross(c0, c1), c2) < 0.0 ? -1.0 : 1.0;
  v_Normal = cof * a_Normal * s;
  v_WorldPos = wp.xyz;
  v_Uv = a_Uv;
  v_Color = a_Color * a_Tint;
  gl_Position = u_ViewProj * wp;
}
)";

// Swimming fish. The mesh lies along local +z (head) to -z (tail), about one unit long. A wave runs from the
// head to the tail, sideways (local x), its amplitude growing toward the tail; the instance tint's alpha is
// the tail-beat rate in tenths of beats per second, which also sets the fish's own phase. Everything else as
// kMeshVertex, so a school of thousands animates here and draws instanced.
const char* const kFishVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_Uv;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec4 a_Model0;
layout(location = 5) in vec4 a_Model1;
layout(location = 6) in vec4 a_Model2;
layout(location = 7) in vec4 a_Model3;
layout(location = 8) in vec4 a_Tint;
uniform mat4 u_ViewProj;
uniform float u_Time;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_Uv;
out vec4 v_Color;
invariant gl_Position;
void main() {
  mat4 model = mat4(a_Model0, a_Model1, a_Model2, a_Model3);
  float beats = a_Tint.a * 10.0;
  float phase = fract(a_Tint.a * 7919.37) * 6.2831853;
  // 0 at the head, 1 at the tail fin's tip; the front third hardly moves.
  float t = clamp((0.3 - a_Position.z) / 1.0, 0.0, 1.0);
  float amp = 0.02 + 0.14 * t * t;
  float wave = 6.2831853 * (beats * mod(u_Time, 1000.0)) + phase + a_Position.z * 5.5;
  vec3 p = a_Position;
  p.x += amp * sin(wave);
  // The body's slope along the wave turns the normals with it.
  vec3 n = a_Normal;
  n.x -= n.z * amp * 5.5 * cos(wave);
  vec4 wp = model * vec4(p, 1.0);
  vec3 c0 = a_Model0.xyz, c1 = a_Model1.xyz, c2 = a_Model2.xyz;
  mat3 cof = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
  float s = dot(cross(c0, c1), c2) < 0.0 ? -1.0 : 1.0;
  v_Normal = cof * n * s;
  v_WorldPos = wp.xyz;
  v_Uv = a_Uv;
  v_Color = a_Color * vec4(a_Tint.rgb, 1.0);
  gl_Position = u_ViewProj * wp;
}
)";

// Sunlight is wrapped past the edge: a surface side-on to the sun gets 0.2 / 1.2, about 0.17, and
// it reaches zero at a dot product of -0.2. Only the sun term is shadowed, never the ambient. Four
// compare lookups 0.7 texels off centre are averaged to soften the edge. Points outside the map
// count as lit, and shadows fade out between 75% and 100% of the radius, so the region's border
// does not show. With radius 60 and a 2048 map the push along the normal is about 0.09 units. Back
// faces flip their normal, so two-sided surfaces are lit on both sides.
const char* const kLitFragment = FOG_GLSL R"(
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_Color;
uniform vec3 u_SunDir;
uniform vec3 u_SunColor;
uniform vec3 u_Ambient;
uniform vec4 u_Color;
uniform sampler2D u_MainTex;
uniform sampler2DShadow u_ShadowMap;
uniform mat4 u_ShadowViewProj;
uniform vec4 u_ShadowInfo;  // centre of the shadowed region, its radius (0: no shadows)
layout(location = 0) out vec4 o_Color;
float sunShadow(vec3 n) {
  if (u_ShadowInfo.w <= 0.0) return 1.0;
  float size = float(textureSize(u_ShadowMap, 0).x);
  // Pushed out along the normal by about a texel, against shadow acne on the lit side.
  vec3 p = v_WorldPos + n * (3.0 * u_ShadowInfo.w / size);
  vec4 sc = u_ShadowViewProj * vec4(p, 1.0);
  vec3 c = sc.xyz / sc.w * 0.5 + 0.5;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  float t = 1.0 / size;
  float s = texture(u_ShadowMap, vec3(c.xy + vec2(-0.7, -0.7) * t, c.z));
  s += texture(u_ShadowMap, vec3(c.xy + vec2(0.7, -0.7) * t, c.z));
  s += texture(u_ShadowMap, vec3(c.xy + vec2(-0.7, 0.7) * t, c.z));
  s += texture(u_ShadowMap, vec3(c.xy + vec2(0.7, 0.7) * t, c.z));
  float fade = smoothstep(0.75, 1.0, length(v_WorldPos - u_ShadowInfo.xyz) / u_ShadowInfo.w);
  return mix(s * 0.25, 1.0, fade);
}
void main() {
  vec3 n = normalize(v_Normal);
  if (!gl_FrontFacing) n = -n;
  vec4 albedo = texture(u_MainTex, v_Uv) * v_Color * u_Color;
  // A little wrap keeps the sides of corals from going flat black under a high sun.
  float ndl = clamp((dot(n, -u_SunDir) + 0.2) / 1.2, 0.0, 1.0);
  if (ndl > 0.0) ndl *= sunShadow(n);
  vec3 lit = albedo.rgb * (u_Ambient + u_SunColor * ndl);
  o_Color = vec4(mix(u_FogColor.rgb, lit, fogVisibility(v_WorldPos)), albedo.a);
}
)";

// Depth comes from gl_Position without any code here, and vertex outputs that go unread are legal.
// No texture is sampled, so a see-through texel writes depth like a solid one.
const char* const kDepthFragment = R"(
void main() {}
)";

// Alpha is multiplied into the colour, so the result suits a blend that simply adds. Fog therefore
// dims toward black, since mixing in the fog colour would brighten what lies behind. Red 0.8 with
// alpha 0.5 and visibility 0.5 adds 0.2.
const char* const kUnlitAdditiveFragment = FOG_GLSL R"(
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_Color;
uniform vec4 u_Color;
uniform sampler2D u_MainTex;
uniform float u_UseFog;
layout(location = 0) out vec4 o_Color;
void main() {
  vec4 c = texture(u_MainTex, v_Uv) * v_Color * u_Color;
  vec3 rgb = c.rgb * c.a;
  if (u_UseFog > 0.5) rgb *= fogVisibility(v_WorldPos);
  o_Color = vec4(rgb, 1.0);
}
)";

// Fog changes the colour but not the alpha, so a distant cut-out keeps its shape: at visibility
// 0.25 it shows three quarters fog colour through the same outline.
const char* const kUnlitAlphaFragment = FOG_GLSL R"(
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_Color;
uniform vec4 u_Color;
uniform sampler2D u_MainTex;
layout(location = 0) out vec4 o_Color;
void main() {
  vec4 c = texture(u_MainTex, v_Uv) * v_Color * u_Color;
  o_Color = vec4(mix(u_FogColor.rgb, c.rgb, fogVisibility(v_WorldPos)), c.a);
}
)";

// Draws a texture's light onto surfaces inside the projector's volume. The w test also rejects
// points behind the projector, which the divide could otherwise fold back into range. The side
// fade starts at 0.8, so a point at x = 0.9 gets half strength. Surfaces facing away get nothing.
// A tiling of 4 takes uv up to 4, which repeats the picture only if the texture's wrap mode does.
// Like the additive shader, it outputs light to be added.
const char* const kProjectorFragment = FOG_GLSL R"(
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_Color;
uniform mat4 u_ProjViewProj;
uniform vec3 u_ProjDir;
uniform vec4 u_Color;
uniform float u_Intensity;
uniform float u_Tiling;
uniform sampler2D u_ShadowTex;
layout(location = 0) out vec4 o_Color;
void main() {
  vec4 pc = u_ProjViewProj * vec4(v_WorldPos, 1.0);
  vec3 p = pc.xyz / pc.w;
  if (pc.w <= 0.0 || abs(p.x) > 1.0 || abs(p.y) > 1.0 || abs(p.z) > 1.0) discard;
  vec3 n = normalize(v_Normal);
  if (!gl_FrontFacing) n = -n;
  float facing = clamp(dot(n, -u_ProjDir), 0.0, 1.0);
  // Soft at the far end of the range and at the sides, so the projected area has no hard border.
  float reach = 1.0 - smoothstep(0.5, 1.0, p.z * 0.5 + 0.5);
  float side = 1.0 - smoothstep(0.8, 1.0, max(abs(p.x), abs(p.y)));
  vec2 uv = (p.xy * 0.5 + 0.5) * u_Tiling;
  vec3 rgb = texture(u_ShadowTex, uv).rgb * u_Color.rgb * u_Color.a * u_Intensity;
  o_Color = vec4(rgb * facing * reach * side * fogVisibility(v_WorldPos), 1.0);
}
)";

// Waves are computed from world xz, so neighbouring water meshes join without a seam. The damping
// depends on wave number: at distance 50 the longest wave keeps about 70% of its slope, the
// shortest under 5%. The camera's height against the fragment picks the side. From above,
// reflection and opacity grow from 2% looking straight down to full at grazing angles. From below
// the normal is flipped toward the eye, and the window opens where the cosine passes 0.62 to 0.74,
// around water's critical angle.
const char* const kWaterFragment = FOG_GLSL R"(
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_Color;
uniform vec4 u_Color;
uniform vec3 u_SunDir;
uniform vec3 u_SunColor;
uniform vec3 u_Ambient;
uniform vec4 u_SkyColor;
uniform vec4 u_HorizonColor;
uniform float u_Time;
uniform float u_WaveScale;
layout(location = 0) out vec4 o_Color;
// Slope of a few travelling waves: enough to break up reflections without a normal map. Short waves fade out
// with distance first, so the far sea does not shimmer into moire.
vec2 wave(vec2 p, float t, vec2 dir, float k, float slope, float speed, float dist) {
  return dir * (slope * cos(k * dot(dir, p) + speed * t) * exp(-dist * k * 0.02));
}
vec3 waveNormal(vec2 p, float t, float dist) {
  vec2 d = wave(p, t, vec2(0.80, 0.60), 0.35, 0.10, 1.1, dist);
  d += wave(p, t, vec2(-0.51, 0.86), 0.62, 0.08, 1.6, dist);
  d += wave(p, t, vec2(0.97, -0.24), 1.15, 0.06, 2.3, dist);
  d += wave(p, t, vec2(-0.32, -0.95), 1.90, 0.045, 3.0, dist);
  d += wave(p, t, vec2(0.17, 0.98), 3.10, 0.03, 4.1, dist);
  return normalize(vec3(-d.x * u_WaveScale, 1.0, -d.y * u_WaveScale));
}
void main() {
  float dist = length(u_CameraPos - v_WorldPos);
  vec3 n = waveNormal(v_WorldPos.xz, u_Time, dist);
  vec3 toEye = (u_CameraPos - v_WorldPos) / max(dist, 1e-4);
  vec3 rgb;
  float alpha;
  if (u_CameraPos.y >= v_WorldPos.y) {
    float cosi = clamp(dot(n, toEye), 0.0, 1.0);
    float fres = 0.02 + 0.98 * pow(1.0 - cosi, 5.0);
    vec3 r = reflect(-toEye, n);
    vec3 sky = mix(u_HorizonColor.rgb, u_SkyColor.rgb, clamp(r.y, 0.0, 1.0));
    vec3 body = u_Color.rgb * (u_Ambient + u_SunColor * 0.5);
    float glint = pow(max(dot(reflect(u_SunDir, n), toEye), 0.0), 180.0);
    rgb = mix(body, sky, fres) + u_SunColor * glint * 2.0;
    alpha = mix(u_Color.a, 1.0, fres);
  } else {
    // From below: the sky shows through a bright window overhead, the rest mirrors the deep water.
    n = -n;
    float cosi = clamp(dot(n, toEye), 0.0, 1.0);
    float window = smoothstep(0.62, 0.74, cosi);
    vec3 deep = u_FogColor.rgb * 0.9;
    vec3 above = (u_SkyColor.rgb + u_SunColor * 0.35) * 1.1;
    rgb = mix(deep, above, window);
    alpha = mix(0.9, 0.55, window);
  }
  o_Color = vec4(mix(u_FogColor.rgb, rgb, fogVisibility(v_WorldPos)), alpha);
}
)";

// Corners run from -1 to 1, so a_Right and a_Up are half extents, not full sizes. Corner (-1, 1)
// with the rectangle (0, 0, 0.5, 0.5) samples uv (0, 0.5), which is how one cell of an atlas is
// picked.
const char* const kSpriteVertex = R"(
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
)";

// One program serves both blends, so u_Additive has to agree with the blend state set for the
// draw: the first branch outputs light with alpha folded in, the second plain colour with its own
// alpha.
const char* const kSpriteFragment = FOG_GLSL R"(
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
)";

// Needs no vertex buffer, just a draw of three vertices: they land on (-1, -1), (3, -1) and (-1,
// 3), which covers the screen without a diagonal seam. Depth comes out as exactly 1, so over a
// buffer cleared to 1 the depth test must accept equal values.
const char* const kSkyVertex = R"(
out vec2 v_Ndc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_Ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel is unprojected to the far plane to get its view direction. Exponents below 1 make the
// colour leave the horizon quickly: at a height of 0.1 the sky colour already has a quarter share.
// The downward branch negates dir.y because pow is undefined for a negative base. The two sun
// powers give a small disc and a wide halo: 8 degrees off the sun the disc is gone while the halo
// keeps almost 90%.
const char* const kSkyFragment = R"(
in vec2 v_Ndc;
uniform mat4 u_InvViewProj;
uniform vec3 u_CameraPos;
uniform vec3 u_SunDir;
uniform vec3 u_SunColor;
uniform vec4 u_SkyColor;
uniform vec4 u_HorizonColor;
uniform vec4 u_GroundColor;
layout(location = 0) out vec4 o_Color;
void main() {
  vec4 far = u_InvViewProj * vec4(v_Ndc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - u_CameraPos);
  vec3 c;
  if (dir.y >= 0.0) c = mix(u_HorizonColor.rgb, u_SkyColor.rgb, pow(dir.y, 0.6));
  else c = mix(u_HorizonColor.rgb, u_GroundColor.rgb, pow(-dir.y, 0.4));
  float s = max(dot(dir, -u_SunDir), 0.0);
  c += u_SunColor * (pow(s, 900.0) * 3.0 + pow(s, 12.0) * 0.25);
  o_Color = vec4(c, 1.0);
}
)";

// Works directly in screen space, with no matrix. Aspect ratio is not corrected here, so a round
// flare needs half sizes that already allow for it. Depth 1 puts the quad behind all nearer
// geometry when depth testing is on.
const char* const kFlareVertex = R"(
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
)";

// The disc falls to a quarter at half the radius, and the ring peaks at 0.8 and is almost gone at
// the edge. A probe draw outputs zero, so it adds nothing to the picture under an additive blend,
// yet its fragments still go through the depth test.
const char* const kFlareFragment = R"(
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
)";

// Maps pixels to clip space: (400, 300) on an 800 by 600 screen lands at the centre. Y is not
// flipped, so 0 maps to -1, the bottom in GL.
const char* const kUiVertex = R"(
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
)";

// A one-channel texture reads as (r, 0, 0, 1), so multiplying it in would give opaque red. With
// u_AlphaTex set, red serves as coverage and the colour comes from the vertex alone.
const char* const kUiFragment = R"(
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
)";

#undef FOG_GLSL

}  // namespace dive::glsl
