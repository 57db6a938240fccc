#pragma once
// The references the fish records carry. The flock worker copies them with the records and never follows
// them, so marine's records and worker do not depend on the scene graph. The fish controller is the one that
// follows them.
//
// Hand-over note for the controller: these are deliberately the only two lines to change when the records
// should carry the runtime's generation-checked handles (Ref<SceneObject>, Ref<Predator> from
// platform/scene/life.hpp). Any type that is cheap to copy and safe to copy on the worker thread (no touching
// of main-thread tables) will do.
namespace dive {

class SceneObject;
class Predator;

using FishObjectRef = SceneObject*;
using PredatorRef = Predator*;

}  // namespace dive
