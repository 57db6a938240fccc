#pragma once
// The agent record, one per fish. A plain value: assigning it copies every field, so the copies
// handed to the worker or to a hook never alias the controller's own record.
#include "marine/fish_refs.hpp"
#include "platform/math/vec.hpp"

namespace dive {

struct FishBehaviour {
    int id = 0;
    float speed = 0;                     // length of the desired velocities in the worker
    float force = 0;                     // drawn and carried; nothing reads it
    float acceleration = 0;              // forward speed, units per second
    float turnSpeed = 0;                 // turning rate per second
    float radius = 0;                    // size: separation distance, obstacle offset, bite distance
    float distFromNeighbour = 0;         // separation distance factor
    float distFromPredator = 0;          // 18 at creation; nothing reads it
    Vec3 currentPos;                     // position as last moved, before the depth limit
    Vec3 destination;                    // sought while seek is set
    Vec3 desiredVelocity;                // zero; nothing reads it
    Vec3 velocity;                       // steering sum of the last calculation
    Vec3 targetDirection;                // unit heading of the last calculation, or zero
    float targetDirectionMagnitude = 0;  // |targetDirection|: 1, or 0 for no heading
    bool seek = false;
    bool outOfBounds = false;
    FishObjectRef transform{};  // the fish's scene object
    float scaredTime = 0;
    Vec3 scarePosition;
    float scareRadius = 0;
};

}  // namespace dive
