#pragma once
// One moment of the simulated sea: a square patch of samples that repeats seamlessly in x and z, with coarser
// copies (each sample the mean of four below it) for what is seen from far away. Read-only once built, so any
// thread may query it. Units are metres before the ocean object's own height and scale.
//
// A sample is the surface point whose rest place is the lattice node: it rises to `height` and moves sideways by
// (dispX, dispZ). "Nearest" answers are the nearest node; "smooth" ones are bilinear between the four around.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/vec.hpp"

namespace dive {

struct SeaNode {
    float height = 0;
    float dispX = 0, dispZ = 0;
    // Area of the moved surface per area at rest (the Jacobian of the sideways motion): 1 where nothing bunches
    // up, toward 0 where crests sharpen, below 0 where the surface has folded over itself (foam).
    float fold = 1;
};

class SeaField {
public:
    SeaField() { resize(2, 1.0f); }
    // `n` samples per side (a power of two), `spacing` metres between them. Clears to a flat, still sea.
    void resize(int n, float spacing);
    int size() const { return n_; }
    float spacing() const { return spacing_; }
    float patchSize() const { return static_cast<float>(n_) * spacing_; }
    // Game time the samples are for.
    double time = 0;

    // Level 0: the full samples, row-major with rows along z.
    std::span<SeaNode> nodes() { return levels_[0].nodes; }
    std::span<const SeaNode> nodes() const { return levels_[0].nodes; }
    // Unit normals of the moved surface at the level-0 nodes (vertical scale 1).
    std::span<Vec3> normals() { return levels_[0].normals; }
    std::span<const Vec3> normals() const { return levels_[0].normals; }

    SeaNode nearest(double x, double z) const;
    SeaNode smooth(double x, double z) const;
    // The rest place whose moved point lies over (x, z): the sideways motion undone by a few fixed-point steps
    // (Newton's, with the slopes of the smooth samples).
    Vec2 restPlaceUnder(double x, double z) const;
    // Height of the moved surface right over (x, z).
    float displacedHeight(double x, double z) const;

    // After the level-0 samples and normals are written: the height range, the largest sideways motion and the
    // coarser levels.
    void finish();
    // The same for a writer that goes row by row: startRows(), then rowPairWritten(j) as soon as rows 2j and 2j + 1
    // are final (their share of the ranges and the first coarser level's row j are made while they are still in
    // the cache), then finishRows() for the rest.
    void startRows();
    void rowPairWritten(int pair);
    void finishRows();
    float minHeight() const { return minHeight_; }
    float maxHeight() const { return maxHeight_; }
    float maxDisplacement() const { return maxDisp_; }

    // Levels of detail: 0 is the full grid, each next one half as many samples per side.
    int levelCount() const { return static_cast<int>(levels_.size()); }
    // Bilinear at a level; `normal` (unnormalised mean of the normals there) when asked for.
    SeaNode sampleLevel(int level, double x, double z, Vec3* normal = nullptr) const;
    // The same in two halves, for callers that sample whole rows and columns: where a world coordinate falls
    // between a level's samples (the two indices and the fraction), then the blend of the four around.
    struct AxisSpot {
        int i0 = 0, i1 = 0;
        float frac = 0;
    };
    AxisSpot axisSpot(int level, double v) const;
    SeaNode sampleAt(int level, AxisSpot x, AxisSpot z, Vec3* normal = nullptr) const;

private:
    struct Level {
        int n = 0;
        std::vector<SeaNode> nodes;
        std::vector<Vec3> normals;
    };
    std::vector<Level> levels_{1};
    int n_ = 0;
    float spacing_ = 1.0f;
    float minHeight_ = 0, maxHeight_ = 0, maxDisp_ = 0;
    // Scratch for the ranges, column by column.
    std::vector<float> rangeRows_;
};

}  // namespace dive
