#pragma once
// The swimming shader's only input from the game: how fast a fish beats its tail, kept in its renderers'
// tint alpha. Faster fish (per body length) beat faster.
#include "platform/scene/scene_object.hpp"

namespace dive {

// `unitsPerSecond` is the fish's forward speed; the body length is the object's scale along z.
void setSwimRate(SceneObject& fish, float unitsPerSecond);
// Tail beats per second for a speed and a body length, as setSwimRate stores it.
float tailBeatsPerSecond(float unitsPerSecond, float bodyLength);

}  // namespace dive
