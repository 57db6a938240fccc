#pragma once
// A treasure chest. When the tracked object (the diver) comes closer than `dist`, the chest opens: its default
// clip plays, a treasure clone rises out of it spinning and growing with a flare turned to the camera, "treasure"
// sounds at 3 s with a message of how many chests are left, and the component goes at 4 s and the treasure at 5 s.
// The chest object stays, open.
//
// Scene fields: "obj" (empty: the diver's body, as the camera manager knows it), "tr" (treasure templates; the
// first is never chosen), "flare" (hidden until found), "dist".
#include <vector>

#include "platform/scene/component.hpp"

namespace dive {

class PlayAnimationOnProximity : public Component {
public:
    Ref<SceneObject> obj;
    Ref<SceneObject> treasure;
    std::vector<TemplateRef> tr;
    Ref<SceneObject> flare;
    float dist = 3.0f;
    float foundtime = 0.0f;
    float maxScale = 0.0f;
    bool hitChecked = false;  // not read

    static constexpr float kRemoveAfter = 4.0f;
    static constexpr float kTreasureRemovedAfter = 5.0f;
    static constexpr float kMessageAt = 3.0f;

    void start() override;
    void update() override;
    void visit(Fields& f) override;

    bool found() const { return found_; }
    // The entry of `tr` a chest with n entries draws: from 1 to n - 1; 0 when there is only one; -1 when none.
    static int PickTreasure(int n);

private:
    void Found();
    void Show();
    bool found_ = false;
};

}  // namespace dive
