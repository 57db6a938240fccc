#pragma once
// The procedural diver: a skeleton with the joint names the diver controllers animate, dressed in meshes (suit,
// vest, tank, hood and mask, gloves, fins). An AnimationController on the diver (or any ancestor of the body) poses
// it.
//
// Scene component DiverModel builds one under its own object when created. Fields: "suitColor", "vestColor",
// "tankColor", "finColor".
#include "content/diver/diver_meshes.hpp"
#include "content/diver/diver_skeleton.hpp"
#include "platform/scene/component.hpp"

namespace dive {

// Builds the body (root object "Body") under `parent` and returns it.
SceneObject* buildDiver(SceneObject* parent, const DiverColors& colors = {});
// Puts the meshes on a body's joints (again): renderers that are there get their mesh and material back.
void dressDiver(SceneObject* body, const DiverColors& colors = {});

class DiverModel : public Component {
public:
    Color suitColor = DiverColors{}.suit;
    Color vestColor = DiverColors{}.vest;
    Color tankColor = DiverColors{}.tank;
    Color finColor = DiverColors{}.fin;

    void visit(Fields& f) override;
    void created() override;

    // The built body; empty before creation (or once destroyed).
    SceneObject* body() const { return body_.get(); }

private:
    Ref<SceneObject> body_;
};

}  // namespace dive
