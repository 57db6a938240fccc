#pragma once
// A heightfield: a grid of countX by countZ heights spread over sizeX by sizeZ units, its corner at `origin`
// in the object's local space. Heights are local y values; index z * countX + x. Each cell is cut into two
// triangles along its diagonal from (x, z) to (x + 1, z + 1). Rays hit it from above only.
#include <vector>

#include "platform/physics/collider.hpp"

namespace dive {

class TerrainCollider final : public Collider {
public:
    // Replaces the grid; heights.size() must be countX * countZ, both counts at least 2.
    void setHeights(int countX, int countZ, std::vector<float> heights);
    int countX() const { return countX_; }
    int countZ() const { return countZ_; }
    const std::vector<float>& heights() const { return heights_; }
    float heightAt(int x, int z) const;

    float sizeX() const { return sizeX_; }
    float sizeZ() const { return sizeZ_; }
    void setSize(float sizeX, float sizeZ);
    Vec3 origin() const { return origin_; }
    void setOrigin(Vec3 o);

    ShapeDesc shapeDesc() const override;
    void visit(Fields& f) override;

private:
    int countX_ = 0;
    int countZ_ = 0;
    std::vector<float> heights_;
    float sizeX_ = 1.0f;
    float sizeZ_ = 1.0f;
    Vec3 origin_;
};

}  // namespace dive
