#pragma once
// The references the fish records carry: the runtime's generation-checked handles. The flock worker copies
// them with the records and never follows them (following one reads the main thread's table of live
// objects); the fish controller and the predators do, on the main thread.
#include "platform/scene/life.hpp"

namespace dive {

class SceneObject;
class Predator;

using FishObjectRef = Ref<SceneObject>;
using PredatorRef = Ref<Predator>;

}  // namespace dive
