#pragma once
// Conversions from what SDL reports to what the game reads: pixels with the origin bottom left, sticks in
// [-1, 1] with y up. Pure functions, so they are tested without a display.
#include "platform/math/vec.hpp"

namespace dive {

// A window point (origin top left, in points) to drawable pixels (origin bottom left).
Vec2 windowPointToPixels(float x, float y, int windowW, int windowH, int drawableW, int drawableH);
// A touch position normalised to [0, 1] over the window (origin top left) to drawable pixels.
Vec2 touchToPixels(float nx, float ny, int drawableW, int drawableH);
// Raw stick axes in [-32768, 32767] (y down) to [-1, 1] with y up; inside the radial dead zone it reads zero
// and outside it the range is stretched again so the edge of the zone is 0 and full tilt is 1.
Vec2 stickFromAxes(int rawX, int rawY, float deadZone);
// A trigger axis [0, 32767] to [0, 1].
float triggerFromAxis(int raw);

}  // namespace dive
