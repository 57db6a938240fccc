#pragma once
// A simple shoal, all on the main thread: the manager clones its fish template `numFish` times in a box around
// itself and gives every clone a Shoal. Every 4 to 6 seconds it picks one goal for the whole shoal (the first after
// 5 s; until then the fish head for goalActual's starting value). Each fish swims forward, turns toward the goal,
// is pushed away from fish closer than one unit and dives away from the water level. Goals lie from terrainOffset
// below the manager up to waterLevel above it, but never under the seabed (they keep a unit above it).
//
// Scene fields: "terrain", "fish" (the template; it must not carry a Shoal itself), "goalActual", "waterLevel",
// "swimLimits", "timer", "numFish", "minSpeed", "maxSpeed".
#include <vector>

#include "marine/shoal_grid.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class ShoalManager : public Component {
public:
    Ref<SceneObject> terrain;  // no rule reads it
    TemplateRef fish;
    Vec3 goal1, goal2;           // the two candidates of the current choice
    Vec3 goalActual;             // the goal every fish steers to
    int waterLevel = 0;          // the water surface for this shoal; the top of the goal heights
    Vec3 swimLimits{5, 5, 5};    // half-extents of the box in which fish start and goals lie
    float timer = 5.0f;          // seconds to the next goal
    int numFish = 1;
    std::vector<Ref<SceneObject>> allFish;
    float minSpeed = 1.0f, maxSpeed = 1.5f;  // units per second

    // The bottom of the goal heights, below the manager.
    static float terrainOffset;

    // The plain loop over every other fish, n^2 tests a frame; the grid gives the same results bit for bit. Kept
    // as the reference that tests and benchmarks compare against.
    bool pairwisePush = false;

    void NewGoal();

    void visit(Fields& f) override;
    void start() override;
    void update() override;

    // The push on fish `index` at `position`: the sum, in allFish order, of (position - o) over every other fish o
    // closer than one unit.
    Vec3 PushOn(size_t index, Vec3 position);
    // A fish of the shoal moved this frame (keeps the grid's reach honest).
    void FishMoved(size_t index, Vec3 position);

private:
    Vec3 pairwise(size_t index, Vec3 position) const;
    void refreshGrid();

    ShoalGrid grid_;
    std::vector<Vec3> positions_;  // each fish's position as the shoal last saw it
    int64_t gridFrame_ = -1;
    float drift_ = 0.0f;  // the farthest any fish moved along an axis since the grid was built
    std::vector<uint32_t> near_;
};

}  // namespace dive
