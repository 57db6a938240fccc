#pragma once
// A large animal's slow way round the reef: a smooth closed loop through `points`, swum at `speed`, with an
// optional stop of `pause` seconds at every point (a turtle grazing). With a template in `animal` the route clones
// it under itself at start and moves the clone (named after the template plus "(Clone)"), and the loop lies in
// the route object's space, so it moves with it; without one the route moves its own object, along a loop in its
// parent's space (the world's for a root object). The animal faces along the loop and banks a little into turns;
// its tail beats as fast as it swims.
//
// Scene fields: "animal", "points", "speed", "pause", "startAt" (0..1 of the way round where it starts),
// "bank" (degrees of roll at a sharp turn), "aboveSeabed" (when 0 or more, every point is set that high above the
// seabed below it at start, for an animal that keeps to the bottom).
#include <vector>

#include "platform/scene/component.hpp"

namespace dive {

class SwimRoute : public Component {
public:
    TemplateRef animal;
    std::vector<Vec3> points;
    float speed = 1.0f;  // units per second
    float pause = 0.0f;  // seconds at each point
    float startAt = 0.0f;
    float bank = 12.0f;
    float aboveSeabed = -1.0f;

    void visit(Fields& f) override;
    void start() override;
    void update() override;

    // What swims the route: the clone, or this object.
    SceneObject* swimmer() const;
    // The point of the loop at arc length s (route space), and the loop's length.
    Vec3 PointAt(float s) const;
    float Length() const { return length_; }
    // How far along the loop the swimmer is, and how fast it goes now.
    float travelled() const { return travelled_; }
    float currentSpeed() const { return current_; }

private:
    Vec3 curve(size_t segment, float t) const;
    void buildTable();
    void place(float dt);

    Ref<SceneObject> swimmer_;
    std::vector<float> arc_;      // cumulative length at each table sample
    std::vector<float> knotArc_;  // arc length at each of the points
    float length_ = 0.0f;
    float travelled_ = 0.0f;
    float current_ = 0.0f;
    float waited_ = 0.0f;
    size_t nextKnot_ = 0;
    float lastRate_ = -1.0f;
    float roll_ = 0.0f;
};

}  // namespace dive
