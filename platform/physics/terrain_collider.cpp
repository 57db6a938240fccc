/*
 * Stores a height grid with its extent and origin, and describes it to the physics world. Edits
 * report a shape change, after which the world can ask for a new description through shapeDesc.
 * Grid sizes are accepted unchecked here, so counts and heights may disagree until buildTerrain
 * refuses them.
 */
#include "platform/physics/terrain_collider.hpp"

#include "platform/log/log.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

REEFDIVE_COMPONENT(TerrainCollider);

void TerrainCollider::setHeights(int countX, int countZ, std::vector<float> heights) {
    countX_ = countX;
    countZ_ = countZ;
    heights_ = std::move(heights);
    shapeChanged();  // the physics world checks the grid and names what is wrong with it
}

float TerrainCollider::heightAt(int x, int z) const {
    // The size test matters as much as the range test, since setHeights stores mismatched counts
    // and the index below could then run past the vector.
    if (x < 0 || z < 0 || x >= countX_ || z >= countZ_ ||
        heights_.size() != static_cast<size_t>(countX_) * static_cast<size_t>(countZ_)) {
        logError("TerrainCollider on '", objectPtr() ? object().path() : std::string("?"),
                 "': no height at (", x, ", ", z, ") in a ", countX_, " x ", countZ_, " grid");
        return 0.0f;
    }
    // In a grid 4 points wide, (1, 2) is entry 2 * 4 + 1 = 9.
    return heights_[static_cast<size_t>(z) * static_cast<size_t>(countX_) + static_cast<size_t>(x)];
}

void TerrainCollider::setSize(float sizeX, float sizeZ) {
    if (sizeX == sizeX_ && sizeZ == sizeZ_) return;
    sizeX_ = sizeX;
    sizeZ_ = sizeZ;
    shapeChanged();
}

void TerrainCollider::setOrigin(Vec3 o) {
    if (o == origin_) return;
    origin_ = o;
    shapeChanged();
}

ShapeDesc TerrainCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeKind::Terrain;
    d.center = origin_;
    d.size = {sizeX_, 0.0f, sizeZ_};
    d.countX = countX_;
    d.countZ = countZ_;
    // Lent, not copied: the description is good only while this collider lives and its heights
    // stay unchanged.
    d.heights = &heights_;
    return d;
}

void TerrainCollider::visit(Fields& f) {
    Collider::visit(f);
    int cx = countX_, cz = countZ_;
    float sx = sizeX_, sz = sizeZ_;
    Vec3 o = origin_;
    std::vector<float> before = heights_;
    f("countX", countX_);
    f("countZ", countZ_);
    f("sizeX", sizeX_);
    f("sizeZ", sizeZ_);
    f("origin", origin_);
    f("heights", heights_);
    if (cx != countX_ || cz != countZ_ || sx != sizeX_ || sz != sizeZ_ || !(o == origin_) ||
        before != heights_)
        shapeChanged();
}

}  // namespace dive
