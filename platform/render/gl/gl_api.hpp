#pragma once
// The GL header for this platform: the desktop build loads its functions through libepoxy; the browser build has
// WebGL 2 through emscripten's OpenGL ES 3.0 header.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
