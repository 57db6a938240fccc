#pragma once
// GLSL sources of the renderer, written to the OpenGL ES 3.0 subset: the desktop build prefixes "#version 330
// core", a browser build "#version 300 es" with a precision line. No features beyond ES 3.0.
namespace dive::glsl {

// What goes in front of every source: the desktop build's, and the one a browser (WebGL2) build uses.
extern const char* const kDesktopPrelude;
extern const char* const kEsPrelude;

extern const char* const kMeshVertex;  // meshes: position, normal, uv, colour + per-instance matrix and tint
extern const char* const kFishVertex;  // kMeshVertex with a swimming body wave; lit by kLitFragment
extern const char* const kLitFragment;
extern const char* const kDepthFragment;  // shadow casters: depth only
extern const char* const kUnlitAdditiveFragment;
extern const char* const kUnlitAlphaFragment;  // meshes with the "Sprite" shader
extern const char* const kProjectorFragment;
extern const char* const kWaterFragment;
extern const char* const kSpriteVertex;  // camera-facing quads from per-instance centre and axes
extern const char* const kSpriteFragment;
extern const char* const kSkyVertex;  // one triangle over the viewport at the far plane
extern const char* const kSkyFragment;
extern const char* const kFlareVertex;
extern const char* const kFlareFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace dive::glsl
