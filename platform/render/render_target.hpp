#pragma once
// The surface the cameras draw into (the window's drawable, or the null backend's size) and the render frame
// count.
#include <cstdint>

namespace dive {

namespace RenderTarget {
int width();
int height();
// Set by the backend when the window is created or resized (HiDPI: pixels, not points).
void setSize(int w, int h);
// Number of frames rendered so far; visibility flags name the frame that saw them.
uint64_t framesRendered();
// Called by the render system when it starts a frame; returns that frame's number.
uint64_t beginFrame();
void reset();
}  // namespace RenderTarget

}  // namespace dive
