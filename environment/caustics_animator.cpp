/*
 * Steps a texture through the projector's material on a repeating timer instead of a per-frame
 * update. Start settles the frames, the projector and the material first, since a step needs all
 * three and otherwise only warns, once.
 */
#include "environment/caustics_animator.hpp"

#include "platform/log/log.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

REEFDIVE_COMPONENT(CausticsAnimator);

void CausticsAnimator::visit(Fields& f) {
    f("fps", fps);
    f.enumField("frames", frameSet, lightFrameNames());
    f("frameIndex", frameIndex);
    f("tint", tint);
    f("intensity", intensity);
    f.op("NextFrame", [this] { NextFrame(); });
}

void CausticsAnimator::start() {
    if (frames.empty()) frames = lightFrames(frameSet);
    Projector* p = object().getComponent<Projector>();
    projector = p;
    if (p && !p->material) {
        p->material = std::make_shared<Material>("Projector");
        p->material->name = "caustics";
        p->material->setColor(tint);
        p->material->setFloat("_Intensity", intensity);
    }
    // Shown at once because the timer first fires a full interval later, about 0.067 seconds at 15
    // fps.
    NextFrame();
    if (!(fps > 0.0f)) {
        logWarning("CausticsAnimator on '", object().path(), "': fps ", fps, " is not above 0; the caustics stand still");
        return;
    }
    invokeRepeating([this] { NextFrame(); }, 1.0f / fps, 1.0f / fps);
}

void CausticsAnimator::NextFrame() {
    Projector* p = projector.get();
    if (!p || !p->material || frames.empty()) {
        if (!warned_)
            logWarning("CausticsAnimator on '", object().path(), "': ",
                       frames.empty() ? "no frames" : "no projector on the same object", " to animate");
        warned_ = true;
        return;
    }
    const int n = static_cast<int>(frames.size());
    // The inner remainder keeps the sign of a negative index, so n is added before the second one:
    // with 8 frames, -1 becomes 7 and 10 becomes 2.
    if (frameIndex < 0 || frameIndex >= n) frameIndex = ((frameIndex % n) + n) % n;
    p->material->setTexture("_ShadowTex", frames[static_cast<size_t>(frameIndex)]);
    frameIndex = (frameIndex + 1) % n;
}

}  // namespace dive
