#pragma once
// The animation step of the frame: every active, enabled AnimationController advances, hands its root motion to
// the components of its object that take it (or moves the object itself) and poses its joints; then every
// ClipPlayer advances and samples its clips.
#include "platform/time/loop.hpp"

namespace dive {

class AnimationSystem : public EngineSystem {
public:
    int order() const override { return 200; }
    const char* name() const override { return "animation"; }
    void animate(float dt) override;
};

// Adds the animation system to the engine unless it is there already; returns it.
AnimationSystem& installAnimationSystem();

}  // namespace dive
