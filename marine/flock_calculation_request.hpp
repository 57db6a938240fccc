#pragma once
// The record a fish controller hands to the flock worker, one per hand-over of a whole school.
#include <functional>
#include <vector>

#include "marine/fish_behaviour.hpp"
#include "marine/fish_refs.hpp"
#include "platform/math/vec.hpp"

namespace dive {

// Called by the worker, on the worker thread, with the request's list. The list belongs to the worker until
// the callback returns; the callback may take the records out of it (it is not looked at again).
using OnCalculatedBehaviours = std::function<void(std::vector<FishBehaviour>&)>;

// A predator as the worker sees it: where it was when the request was built and how far it scares fish.
// Copied on the main thread with the records, so the worker never reads a predator the main thread moves.
struct PredatorReach {
    Vec3 position;
    float radius = 0;
};

struct FlockCalculationRequest {
    OnCalculatedBehaviours callback;        // the requesting controller's OnFlockingCalcCompleted
    std::vector<FishBehaviour> behaviours;  // a fresh list of copies of all agent records, in order
    std::vector<PredatorRef> predators;     // the requesting controller's predators
    std::vector<PredatorReach> predatorReach;  // their positions and reaches at the snapshot, for flight
    float separationScale = 0;
    float alignmentScale = 0;  // carried; no steering term uses it
    float cohesionScale = 0;   // carried; no steering term uses it
    bool forceGroupAreaDestination = false;
};

}  // namespace dive
