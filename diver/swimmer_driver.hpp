#pragma once
// What the diver's own components know of the dive controller, which sits above them in flow/: a component on the
// diver that drives the swimmer motor from the player's input. The boat jump switches it on when the diver is in
// the water; the camera manager holds it for the scene.
#include "platform/scene/component.hpp"

namespace dive {

class SwimmerDriver : public Component {};

}  // namespace dive
