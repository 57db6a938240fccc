#pragma once
// The small dive boat's lines, in the boat's own frame: the origin on the waterline amidships, +z toward the bow,
// +x to starboard. The diver's gate in the starboard rail, where the dive starts, is part of the shape.
#include "platform/math/vec.hpp"

namespace dive::boat {

inline constexpr float kSternZ = -4.5f;
inline constexpr float kBowZ = 4.5f;
inline constexpr float kHalfBeam = 1.6f;
inline constexpr float kDeckHeight = 0.75f;    // the deck's walking surface
inline constexpr float kBulwark = 0.08f;       // thickness of the hull's sides above the deck
inline constexpr float kRailHeight = 0.55f;    // above the gunwale
inline constexpr float kGateFrom = -2.7f;      // the gap in the starboard rail, along z
inline constexpr float kGateTo = -1.3f;
// Where the diver waits for the jump, on the deck by the gate, facing the sea to starboard.
inline constexpr Vec3 kDiverSpot{1.0f, kDeckHeight, -2.0f};

// Half the hull's width at the gunwale: full beam aft, rounding in to the stem.
float halfWidth(float z);
// Height of the gunwale: the sheer rises toward the bow.
float sheerAt(float z);
// Height of the keel: deepest aft, rising toward the stem.
float keelAt(float z);

}  // namespace dive::boat
