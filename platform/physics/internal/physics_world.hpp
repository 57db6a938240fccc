#pragma once
// Private to platform/physics: the one Bullet world of the process and the registry of colliders and bodies.
//
// Colliders and bodies register when created (or earlier, when a query runs while a scene is still being
// created). Changes are queued and applied by flush() before every query and step; the per-step sync also
// notices enabled flags, active flags, layers and transforms that game code changed directly on the objects.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/internal/entries.hpp"

namespace dive {
class SceneObject;
}

namespace dive::physics_detail {

class PhysicsWorld {
public:
    static PhysicsWorld& get();

    // Registration.
    void noteConstructed(Collider* c);
    void noteConstructed(PhysicsBody* b);
    ColliderEntry* registerCollider(Collider& c);
    // Exits for the colliders it touched (they stay, it goes), then unregisters.
    void colliderDestroyed(Collider& c);
    void unregisterCollider(Collider& c);
    BodyEntry* registerBody(PhysicsBody& b);
    void unregisterBody(PhysicsBody& b);

    // Change notices.
    void shapeChanged(Collider& c);
    // Mass, kinematic flag, centre of mass: the body is rebuilt at the next flush.
    void bodyChanged(PhysicsBody& b);
    // Gravity flag, drag, constraints, sleeping: applied at once.
    void bodySettingsChanged(PhysicsBody& b);
    // The simulated body, built now if it can be; null when b is not in the simulation.
    BodyEntry* liveBody(const PhysicsBody& b);
    // Teleports the body to its object's pose.
    void teleportToObject(BodyEntry& b);

    // Applies queued changes; cheap when there are none.
    void flush();
    // Before a query.
    void prepareQuery() {
        if (needsFlush()) flush();
    }
    void syncTransforms();
    void step(float dt);
    void sceneUnloaded();
    void shutdown();

    // Settings.
    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);
    uint32_t layerRow(int layer) const { return rows_[layer]; }
    void setLayerRow(int layer, uint32_t row);
    void setLayersCollide(int a, int b, bool collide);
    bool layersCollide(int a, int b) const { return (rows_[a] >> b) & 1u; }
    void resetSettings();

    btDiscreteDynamicsWorld& dyn();
    // A box around everything in the world; false when the world is empty.
    bool worldBounds(btVector3& lo, btVector3& hi) const;

    // Resolution of Bullet hits back to colliders.
    ColliderEntry* colliderOf(const btCollisionObject* o, int childIndex) const;
    btTransform shapeWorldTransform(const ColliderEntry& e) const;

    static ColliderEntry* entryOf(const Collider& c);

private:
    PhysicsWorld();
    void createWorld();
    void destroyWorldIfEmpty();
    bool needsFlush() const {
        return !pendingColliders_.empty() || !pendingBodies_.empty() || !dirtyColliders_.empty() ||
               !dirtyBodies_.empty() || filtersDirty_;
    }
    void adoptPending();
    void queue(ColliderEntry& e);
    void queue(BodyEntry& b);
    // A body came or went at o: the colliders below it may belong to a different body now.
    void queueSubtree(SceneObject& o);

    // Placement (placement.cpp).
    void refreshCollider(ColliderEntry& e);
    BodyEntry* resolveBody(SceneObject& o);
    void attach(ColliderEntry& e, BodyEntry* body, bool asChild);
    void detach(ColliderEntry& e);
    void rebuildBody(BodyEntry& b);
    void applyLiveSettings(BodyEntry& b);
    void refilterAll();
    void filterOf(const ColliderEntry& e, int& group, int& mask) const;
    void filterOf(const BodyEntry& b, int& group, int& mask) const;
    void placeOwnObject(ColliderEntry& e);
    void updateChildTransforms(BodyEntry& b);

    // Per-step sync (sync.cpp).
    void syncFromScene();
    void followObjects();
    void writeBack();
    void updateDamping(float dt);

    // Triggers (triggers.cpp).
    struct Pair {
        uint64_t lo = 0, hi = 0;
        Ref<Collider> a, b;
    };
    using PairKey = std::pair<uint64_t, uint64_t>;
    void collectOverlaps(std::vector<Pair>& out);
    void dispatchTriggers();

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dyn_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<std::unique_ptr<ColliderEntry>> colliders_;
    std::vector<std::unique_ptr<BodyEntry>> bodies_;
    std::vector<ColliderEntry*> dirtyColliders_;
    std::vector<BodyEntry*> dirtyBodies_;
    std::vector<Ref<Collider>> pendingColliders_;
    std::vector<Ref<PhysicsBody>> pendingBodies_;
    bool filtersDirty_ = false;
    uint64_t nextSerial_ = 1;
    std::map<PairKey, Pair> pairs_;

    Vec3 gravity_;
    uint32_t rows_[32] = {};
    float dampingStep_ = 0.0f;
};

// "BoxCollider on 'Reef/Rock'" for messages.
std::string describe(const Collider& c);
std::string describe(const PhysicsBody& b);

// Builds e.shape from the collider's description at the given object scale; false (after logging why) when
// the description is unusable (shape_builder.cpp).
bool buildShape(ColliderEntry& e, const Collider& c, Vec3 scale);
// Distance from a world point to a convex collider's surface, 0 inside (shape_distance.cpp).
float distanceToConvex(const btCollisionShape& shape, const btTransform& shapeWorld, const btVector3& p);
// Sends triggerExit(other) to the components that hear about `self` (triggers.cpp).
void dispatchTriggerExit(const Ref<Collider>& self, Collider& other);
// Damping factor for Bullet that gives v *= 1 / (1 + drag * dt) per step of dt.
float bulletDamping(float drag, float dt);

}  // namespace dive::physics_detail
