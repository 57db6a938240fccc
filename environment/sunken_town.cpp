/*
 * Builds a ruined town in one pass when the scene is created: streets, houses, a fort, a church,
 * then loose bottles. SunkenTown holds the settings; a short-lived Builder plans in a flat town
 * frame, turns each point into world space and takes its height from the seabed before handing the
 * piece to landmark::place. One random generator runs through the whole build, so a draw added or
 * dropped early shifts the draws of what is placed later. The houses record their plot centres for
 * the bottles, so they have to be built first.
 */
#include "environment/sunken_town.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/landmarks/town_meshes.hpp"
#include "content/seabed/seabed_terrain.hpp"
#include "content/landmarks/pieces.hpp"
#include "platform/math/random.hpp"
#include "platform/render/render_group.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/world.hpp"

namespace dive {

REEFDIVE_COMPONENT(SunkenTown);

void SunkenTown::visit(Fields& f) {
    f("seed", seed);
    f("ruin", ruin);
    f("bottles", bottles);
    f("farDistance", farDistance);
}

namespace {

using namespace town;

// The town's plan, in its own frame (x along the main street, z across it), metres.
constexpr float kStreetHalfWidth = kStreetTile * 0.5f;
constexpr float kMainStreetEnd = 36.0f;
constexpr float kCrossStreetX = 6.0f, kCrossStreetEnd = 22.0f;
// house() fills the 8 m front with two kWallLength walls, and the 6 m side with one kWallLength
// wall plus one kStubLength stub. Change these only together with the wall lengths, or gaps and
// overlaps open at the corners.
constexpr float kHouseFront = 8.0f, kHouseDepth = 6.0f;
constexpr float kFortX = -44.0f;

class Builder {
public:
    // The seed is widened to unsigned 64 bits before the multiplication, so a large or negative
    // one wraps instead of overflowing. ruin is held to 0..1 because it scales probabilities, and
    // the far distance never drops below 5.
    Builder(SceneObject& root, const SunkenTown& town)
        : root_(root), rng_(static_cast<uint64_t>(town.seed) * 40503u + 7u), ruin_(std::clamp(town.ruin, 0.0f, 1.0f)),
          far_(std::max(town.farDistance, 5.0f)) {
        origin_ = root.position();
        // Only the heading is taken from the root: a tilted object still gives a level plan, and
        // slopes come from the seabed.
        heading_ = root.rotation().eulerAngles().y;
        yaw_ = Quat::euler(0.0f, heading_, 0.0f);
    }

    SceneObject* quarter(const char* name) {
        SceneObject* q = createObject(name, &root_);
        q->setLayer(root_.layer());
        q->setPosition(origin_);
        q->addComponent<RenderGroup>()->margin = 0.5f;
        return q;
    }

    // The result carries the root's height, not the seabed's; callers set y themselves before
    // placing.
    Vec3 world(float x, float z) const { return origin_ + yaw_ * Vec3{x, 0, z}; }
    float ground(Vec3 p) const { return landmark::groundAt(p.x, p.z, origin_.y); }
    Vec3 normal(Vec3 p) const {
        const SeabedTerrain* t = SeabedTerrain::active();
        return t ? t->field().normalAt(p.x, p.z) : Vec3::up();
    }

    // The name is looked up by the enum's value, so kTownPieceNames must keep the order of
    // TownPiece. farScale stretches the far distance by size of piece: with 40 set, the tower at
    // 1.6 changes at 64 and a bottle at 0.6 at 24.
    landmark::Piece piece(TownPiece p, landmark::Solid solid, float farScale = 1.0f) const {
        return {kTownPieceNames[static_cast<int>(p)], townMesh(p), townFarMesh(p), far_ * farScale, solid};
    }

    // A wall from a to b (town frame), standing, broken down or fallen flat beside its line.
    void wall(SceneObject& parent, Vec2 a, Vec2 b, TownPiece kind) {
        // Only the direction from a to b counts. The length comes from the kind of wall, so a more
        // distant b does not stretch it.
        const Vec2 d = b - a;
        // A wall piece runs along its local x, and a positive yaw turns x towards -z, hence the
        // minus: a wall along +z has d = (0, 1) and gets -90 degrees.
        const float localYaw = std::atan2(-d.y, d.x) * kRad2Deg;
        const Quat yaw = Quat::euler(0.0f, heading_ + localYaw, 0.0f);
        const float length = kind == TownPiece::WallStub ? kStubLength : kWallLength;
        Vec3 start = world(a.x, a.y);
        const Vec3 middle = start + yaw * Vec3{length * 0.5f, 0, 0};
        // The lowest ground under the whole footprint, and a little deeper, so that no end hangs
        // in the water on a slope.
        const float base = landmark::lowestUnder(middle, yaw, length * 0.5f, kWallThickness, origin_.y) - 0.15f;
        start.y = base;
        // The draw comes before the test for stubs, so a stub uses up a number too though it never
        // falls. The fort and church walls also pass through here and can topple.
        if (rng_.value() < ruin_ * 0.25f && kind != TownPiece::WallStub) {
            // Fallen flat: it toppled about its foot, outward or in.
            const float side = rng_.value() < 0.5f ? 1.0f : -1.0f;
            start.y = ground(middle) + 0.05f;
            landmark::place(parent, piece(TownPiece::WallLow, landmark::Solid::Box), start,
                            yaw * Quat::euler(side * 86.0f, 0.0f, rng_.range(-3.0f, 3.0f)));
            return;
        }
        landmark::place(parent, piece(kind, landmark::Solid::Box), start, yaw * Quat::euler(0.0f, 0.0f, rng_.range(-2.0f, 2.0f)));
    }

    // A house's four walls round a plot whose street side runs from `front` along `along` (unit), its depth
    // going `inward` (unit, at right angles).
    void house(SceneObject& parent, Vec2 front, Vec2 along, Vec2 inward) {
        // Thins out the house walls before wall() may topple them. At ruin 0.45 a full wall is
        // gone with chance 0.225, else cut down to WallLow with 0.27, and then falls with 0.1125,
        // so about half (0.775 x 0.73 x 0.8875) still stand as planned.
        auto segment = [&](Vec2 a, Vec2 b, TownPiece kind) {
            if (rng_.value() < ruin_ * 0.5f) return;  // gone altogether
            if (kind != TownPiece::WallStub && rng_.value() < ruin_ * 0.6f) kind = TownPiece::WallLow;
            wall(parent, a, b, kind);
        };
        const Vec2 p0 = front, p1 = front + along * (kWallLength), p2 = front + along * kHouseFront;
        const Vec2 back = inward * kHouseDepth;
        // The door goes into one half of the front or the other, so neighbouring houses differ.
        const bool doorFirst = rng_.value() < 0.5f;
        segment(p0, p1, doorFirst ? TownPiece::WallDoor : TownPiece::Wall);
        segment(p1, p2, doorFirst ? TownPiece::Wall : TownPiece::WallDoor);
        segment(p0 + back, p1 + back, TownPiece::Wall);
        segment(p1 + back, p2 + back, TownPiece::WallLow);
        segment(p0, p0 + inward * kWallLength, TownPiece::Wall);
        segment(p0 + inward * kWallLength, p0 + back, TownPiece::WallStub);
        segment(p2, p2 + inward * kWallLength, TownPiece::Wall);
        segment(p2 + inward * kWallLength, p2 + back, TownPiece::WallStub);
        // The plot's centre is kept even when all its walls are gone, so bottles can still mark an
        // empty plot.
        houses_.push_back({front + along * (kHouseFront * 0.5f) + inward * (kHouseDepth * 0.5f)});
    }

    void streetTile(SceneObject& parent, float x, float z) {
        if (rng_.value() < 0.08f) return;  // sanded over
        Vec3 p = world(x, z);
        p.y = ground(p) - 0.02f;
        // The yaw is applied first, about the tile's own upright, and the tilt to the seabed's
        // slope after it; the other way round the tile would not lie flush.
        const Quat q = Quat::fromToRotation(Vec3::up(), normal(p)) *
                       Quat::euler(0.0f, heading_ + rng_.range(-3.0f, 3.0f), 0.0f);
        landmark::place(parent, piece(TownPiece::Street, landmark::Solid::Box, 0.9f), p, q);
    }

    void streets() {
        SceneObject* s = quarter("Streets");
        // x and z are tile centres, so the first one sits half a tile inside the street's end. The
        // cross street starts one tile out from z = 0, where the main street already lies.
        for (float x = -kMainStreetEnd + kStreetHalfWidth; x < kMainStreetEnd; x += kStreetTile) streetTile(*s, x, 0.0f);
        for (float z = kStreetTile; z < kCrossStreetEnd; z += kStreetTile) {
            streetTile(*s, kCrossStreetX, z);
            streetTile(*s, kCrossStreetX, -z);
        }
    }

    void houses() {
        SceneObject* west = quarter("West houses");
        SceneObject* east = quarter("East houses");
        const float frontGap = kStreetHalfWidth + 0.8f;
        // These are the middles of the fronts: -32 gives a house from -36 to -28, flush with the
        // street's west end. Each x makes a house on both sides of the street, the far side
        // mirrored through `inward`.
        for (float x : {-32.0f, -23.0f, -14.0f, -5.0f, 11.0f, 20.0f, 28.0f}) {
            SceneObject& q = x < kCrossStreetX ? *west : *east;
            house(q, {x - kHouseFront * 0.5f, frontGap}, {1, 0}, {0, 1});
            house(q, {x - kHouseFront * 0.5f, -frontGap}, {1, 0}, {0, -1});
        }
        // Along the cross street, facing it.
        const float sideGap = kStreetHalfWidth + 0.8f;
        // Here z is the low end of the front, not its middle: 8 covers 8 to 16 and -16 covers -16
        // to -8, which mirror each other.
        for (float z : {8.0f, -16.0f}) {
            house(*east, {kCrossStreetX + sideGap, z}, {0, 1}, {1, 0});
            house(*west, {kCrossStreetX - sideGap, z}, {0, 1}, {-1, 0});
        }
    }

    void fort() {
        SceneObject* f = quarter("Fort");
        for (float z = -14.0f; z < 14.0f; z += kWallLength) wall(*f, {kFortX, z}, {kFortX, z + kWallLength}, TownPiece::Wall);
        // The guns fell off the rampart to the seaward side, muzzles out; one still lies on its carriage inside.
        for (float z : {-10.5f, -3.0f, 4.0f, 11.0f}) {
            // Lands 2.5 to 4 m west of the wall line, on the side away from the town; the -90
            // degrees below turn the gun's local z the same way.
            Vec3 p = world(kFortX - 2.5f - rng_.range(0.0f, 1.5f), z + rng_.range(-1.0f, 1.0f));
            const Quat q = Quat::euler(0.0f, heading_ - 90.0f + rng_.range(-25.0f, 25.0f), rng_.range(-8.0f, 8.0f));
            p.y = landmark::lowestUnder(p, q, 0.3f, 1.0f, origin_.y) - 0.08f;
            landmark::place(*f, piece(TownPiece::Cannon, landmark::Solid::Box, 0.8f), p, q);
        }
        Vec3 c = world(kFortX + 3.0f, 1.0f);
        const Quat q = Quat::euler(0.0f, heading_ - 90.0f, 0.0f);
        c.y = landmark::lowestUnder(c, q, 0.5f, 0.8f, origin_.y) - 0.05f;
        landmark::place(*f, piece(TownPiece::Carriage, landmark::Solid::Box, 0.8f), c, q);
        // The gun rides 0.42 above the carriage's origin, its front end raised by 4 degrees. Only
        // the carriage is solid, so the two do not overlap as colliders.
        landmark::place(*f, piece(TownPiece::Cannon, landmark::Solid::None, 0.8f), c + Vec3{0, 0.42f, 0}, q * Quat::euler(-4.0f, 0, 0));
    }

    void church() {
        SceneObject* ch = quarter("Church");
        // The nave's footing: broken-down walls round a 16 x 10 m floor at the east end.
        const float x0 = 42.0f, z0 = -13.0f;
        for (float x = x0; x < x0 + 16.0f; x += kWallLength) {
            wall(*ch, {x, z0}, {x + kWallLength, z0}, TownPiece::WallLow);
            wall(*ch, {x, z0 - 10.0f}, {x + kWallLength, z0 - 10.0f}, TownPiece::WallLow);
        }
        // The end wall at x = 58 is left open for 2 m, between z = -19 and z = -17.
        wall(*ch, {x0 + 16.0f, z0 - 10.0f}, {x0 + 16.0f, z0 - 6.0f}, TownPiece::WallLow);
        wall(*ch, {x0 + 16.0f, z0 - 4.0f}, {x0 + 16.0f, z0}, TownPiece::WallLow);

        // The tower fell north across the square and broke where the belfry sits on the shaft.
        const float towerYaw = heading_ + 18.0f;
        const Quat shaftYaw = Quat::euler(0.0f, towerYaw, 0.0f);
        Vec3 shaft = world(48.0f, 9.0f);
        // The two half sizes follow the piece's local x and z, so the width comes first and the
        // length second.
        shaft.y = landmark::lowestUnder(shaft, shaftYaw, kTowerWidth * 0.5f, kShaftLength * 0.5f, origin_.y) - 0.6f;
        landmark::place(*ch, piece(TownPiece::TowerShaft, landmark::Solid::Box, 1.6f), shaft, shaftYaw);
        const float topYaw = towerYaw + 14.0f;
        const Quat topRot = Quat::euler(0.0f, topYaw, 0.0f);
        // Goes from the shaft's centre to its broken end plus 1.4 m, then half the top's length
        // along the top's own heading, so the bend of 14 degrees lies at the break. The height is
        // worked out anew in the next step.
        Vec3 top = shaft + shaftYaw * Vec3{0, 0, kShaftLength * 0.5f + 1.4f} + topRot * Vec3{0, 0, kTopLength * 0.5f};
        top.y = landmark::lowestUnder(top, topRot, kTowerWidth * 0.5f, kTopLength * 0.5f, origin_.y) - 0.5f;
        landmark::place(*ch, piece(TownPiece::TowerTop, landmark::Solid::Box, 1.6f), top, topRot * Quat::euler(0.0f, 0.0f, 9.0f));
        Vec3 bell = shaft + shaftYaw * Vec3{kTowerWidth * 0.5f + 2.2f, 0, kShaftLength * 0.5f + 1.0f};
        bell.y = ground(bell) - 0.1f;
        landmark::place(*ch, piece(TownPiece::Bell, landmark::Solid::Box), bell, Quat::euler(0.0f, towerYaw + 40.0f, 0.0f));

        // The portico's four columns fell side by side, each in drums, a capital at the end of two of them.
        for (int c = 0; c < 4; ++c) {
            const float z = z0 + 3.0f + 2.6f * static_cast<float>(c);
            const Quat colYaw = Quat::euler(0.0f, heading_ - 90.0f + rng_.range(-10.0f, 10.0f), 0.0f);
            Vec3 p = world(x0 - 5.0f, z);
            // Gives 2, 3, 2 and 3 drums; the two short columns, c = 0 and 2, are the ones that get
            // a capital below.
            const int drums = 2 + (c % 2);
            for (int d = 0; d < drums; ++d) {
                const Quat spin = Quat::euler(0.0f, rng_.range(-6.0f, 6.0f), 0.0f);
                // Taken again for each drum, since the step to the next one is level and would
                // leave the seabed on a slope.
                p.y = ground(p) - 0.12f;
                landmark::place(*ch, piece(TownPiece::ColumnDrum, landmark::Solid::Box), p, colYaw * spin);
                p += colYaw * Vec3{rng_.range(-0.3f, 0.3f), 0, kDrumLength + rng_.range(0.1f, 0.7f)};
            }
            if (c % 2 == 0) {
                p.y = ground(p) - 0.05f;
                landmark::place(*ch, piece(TownPiece::Capital, landmark::Solid::Box), p, colYaw * Quat::euler(0.0f, 20.0f, 0.0f));
            }
        }
    }

    void strewBottles(int count) {
        SceneObject* b = quarter("Bottles");
        for (int i = 0; i < count; ++i) {
            Vec2 at;
            // About 70 in 100 go to houses, and 30 in 100 of those straight to houses_[0], the
            // first one built. With 40 bottles that is some 8 there, besides its share of the even
            // draw. Without houses all of them go to the main street.
            if (!houses_.empty() && rng_.value() < 0.7f) {
                // Most lie in the houses, a cluster in one of them (the tavern).
                const size_t h = rng_.value() < 0.3f ? 0 : static_cast<size_t>(rng_.range(0, static_cast<int>(houses_.size())));
                at = houses_[h] + Vec2{rng_.range(-3.0f, 3.0f), rng_.range(-2.2f, 2.2f)};
            } else {
                at = {rng_.range(-kMainStreetEnd, kMainStreetEnd), rng_.range(-1.8f, 1.8f)};
            }
            Vec3 p = world(at.x, at.y);
            p.y = ground(p) + 0.01f;
            landmark::place(*b, piece(TownPiece::Bottle, landmark::Solid::None, 0.6f), p,
                            Quat::euler(0.0f, rng_.range(0.0f, 360.0f), rng_.range(-15.0f, 15.0f)));
        }
    }

private:
    SceneObject& root_;
    Rng rng_;
    float ruin_, far_;
    Vec3 origin_;
    float heading_ = 0.0f;
    Quat yaw_;
    std::vector<Vec2> houses_;  // plot centres, town frame
};

}  // namespace

// houses() has to run before strewBottles(), which reads the plot centres. Reordering the other
// calls changes the town for a given seed, as they share one generator. A negative bottle count is
// taken as none.
void SunkenTown::created() {
    Builder b(object(), *this);
    b.streets();
    b.houses();
    b.fort();
    b.church();
    b.strewBottles(std::max(bottles, 0));
}

}  // namespace dive
