#pragma once
// Graphics quality levels, named by the build settings; 0 is low and the last is high. The renderer reads the
// level's edge smoothing, lens flare ghosts and shadow map size; game code reads the index.
#include <string>
#include <vector>

namespace dive {

namespace QualitySettings {
// From the build settings at start-up: at least one name. `current` is clamped into range.
void configure(std::vector<std::string> names, int current);
const std::vector<std::string>& names();
int count();
int getQualityLevel();
// Out-of-range levels are clamped with a warning. Without applyExpensiveChanges the costly part
// (multisampling of the frame buffer) waits for the next level change that allows it.
void setQualityLevel(int level, bool applyExpensiveChanges = true);

// What the renderer makes of a level.
struct LevelParams {
    int msaaSamples = 0;
    bool edgeFilter = false;  // smooth edges after drawing instead (not together with multisampling)
    int shadowMapSize = 0;  // 0 = no sun shadows
    bool flareGhosts = false;
    // Distances to the camera count this much more when levels of detail are picked: above 1, cheaper levels
    // come sooner.
    float lodDistanceScale = 1;
};
// For the current level; the expensive part as last applied.
LevelParams currentParams();
// The level-of-detail distance scale of any level (what currentParams gives at that level).
float lodDistanceScale(int level);

// How edges are smoothed: as the level has it, or as chosen here over every level but the lowest (an options
// screen, a side-by-side comparison). Applies from the next frame.
enum class EdgeSmoothing { ByLevel, Off, Filter, Multisample2, Multisample4 };
void setEdgeSmoothing(EdgeSmoothing e);
EdgeSmoothing edgeSmoothing();
// "filter", "msaa2" ...: for logs and benchmark output.
const char* edgeSmoothingName(EdgeSmoothing e);
void reset();
}  // namespace QualitySettings

}  // namespace dive
