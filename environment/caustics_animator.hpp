#pragma once
// The moving light that the waves throw on the seabed: flips the light projector's "_ShadowTex" on the same
// object through its frames at a steady rate, looping. The frames are baked once (they tile in space and loop in
// time); nothing is computed per pixel while drawing. Whether the caustics show at all is the water mode's call.
#include <vector>

#include "content/light/light_frames.hpp"
#include "platform/render/projector.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class CausticsAnimator : public Component {
public:
    float fps = 15.0f;
    // The frames, in order; scene files name a generated set ("frames": "caustics"), filled in at start.
    LightFrames frameSet = LightFrames::Caustics;
    std::vector<TexturePtr> frames;
    int frameIndex = 0;  // the frame shown next
    Ref<Projector> projector;
    // The projector's material when it comes without one: how bright and what tint the caustics are.
    Color tint{0.8f, 0.95f, 1.0f, 1.0f};
    float intensity = 0.9f;

    void start() override;
    void visit(Fields& f) override;

    // Shows frame `frameIndex` and moves on to the next, round to the first after the last.
    void NextFrame();

private:
    bool warned_ = false;
};

}  // namespace dive
