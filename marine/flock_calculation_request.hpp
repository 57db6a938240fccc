#pragma once
// The record a fish controller hands to the flock worker, one per hand-over of a whole school.
#include <functional>
#include <vector>

#include "marine/fish_behaviour.hpp"
#include "marine/fish_refs.hpp"

namespace dive {

// Called by the worker, on the worker thread, with the request's list. The list belongs to the worker until
// the callback returns; the callback may take the records out of it (it is not looked at again).
using OnCalculatedBehaviours = std::function<void(std::vector<FishBehaviour>&)>;

struct FlockCalculationRequest {
    OnCalculatedBehaviours callback;        // the requesting controller's OnFlockingCalcCompleted
    std::vector<FishBehaviour> behaviours;  // a fresh list of copies of all agent records, in order
    std::vector<PredatorRef> predators;     // the requesting controller's predators
    float separationScale = 0;
    float alignmentScale = 0;  // carried; no steering term uses it
    float cohesionScale = 0;   // carried; no steering term uses it
    bool forceGroupAreaDestination = false;
};

}  // namespace dive
