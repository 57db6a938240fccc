#pragma once
// The "Loading" text on a scene's cover, shown only while the cover hides a scene change: the same cover also
// hides the graphics quality switch, which loads nothing, and the uncovering of a scene that has just loaded.
// It sits on the label's object and switches the object's drawn parts on and off.
#include "platform/scene/component.hpp"

namespace dive {

class LoadingHint : public Component {
public:
    void visit(Fields&) override {}
    // A new scene starts with nothing under way.
    void created() override;
    void update() override;

    // Called when a scene change has begun behind the cover; the next scene's hints start hidden again.
    static void SceneChangeStarted();
    static bool SceneChanging();
};

}  // namespace dive
