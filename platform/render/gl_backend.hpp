#pragma once
// The OpenGL 3.3 core backend (ES 3.0 subset). The window creates the context; the backend only needs it
// current on this thread, a way to swap buffers and the drawable size in pixels.
#include <functional>
#include <memory>
#include <string>

#include "platform/render/render_backend.hpp"

namespace dive {

struct GlSurface {
    std::function<void()> swapBuffers;
    std::function<TargetSize()> drawableSize;
    // False once the window has destroyed the context: freeing GL objects then would crash.
    std::function<bool()> contextAlive;
    // A shown window: the frame's last pass may draw straight into its frame buffer (whose pixels are then
    // ours to read). A hidden one keeps every picture in our own targets.
    bool shown = false;
};

// nullptr (and the reason in `error`) when the context lacks what the renderer needs or a shader fails to
// build.
std::unique_ptr<RenderBackend> createGlBackend(GlSurface surface, std::string* error);

}  // namespace dive
