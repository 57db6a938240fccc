#pragma once
// Rising bubbles. A BubbleGenerator releases bursts of bubbles at random pauses once the dive has lasted long
// enough, optionally with a bubbling sound and drifting with a moving body. Each bubble is a clone of a template
// carrying Bubbles: a sprite that faces the camera, plays its frames, rises, drifts, swells, then fades out and
// is removed after its last frame.
#include <vector>

#include "content/light/light_frames.hpp"
#include "platform/math/vec.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class BubbleGenerator : public Component {
public:
    int maxCount = 1;             // bubbles per burst
    float minTime = 1.0f;         // shortest pause between bursts, seconds
    float maxTime = 5.0f;         // longest pause between bursts, seconds
    float minSize = 1.0f;         // smallest size factor of a bubble
    float maxSize = 2.0f;         // largest size factor of a bubble
    float radius = 0.1f;          // bubbles appear within this ball round the release point
    float animSpeed = 1.0f;       // handed to each bubble
    float forward = 0.0f;         // the release point lies this far ahead along the generator's forward axis
    float liveTime = 0.0f;        // when positive, seconds of active time until the generator removes itself
    float delayToActivate = 2.0f; // dive seconds before the first burst can happen
    float time = 0.0f;            // seconds until the next burst
    TemplateRef bubble;           // must carry Bubbles
    Ref<SceneObject> body;        // may be empty: a moving body whose horizontal velocity the bubbles take
    bool playsound = false;       // "bubble0" or "bubble1" with each burst

    void update() override;
    void visit(Fields& f) override;

    // One burst now: the sound, the next pause and maxCount bubbles.
    void Burst();

private:
    bool warned_ = false;
};

class Bubbles : public Component {
public:
    // The animation frames; scene files name a generated set ("sprites": "bubble"), filled in at creation.
    LightFrames spriteSet = LightFrames::Bubble;
    std::vector<Sprite> sprites;
    float frame = 0.0f;       // animation position, in frames
    float minSpeed = 0.01f;   // bounds of the random rise speed
    float maxSpeed = 0.05f;
    float speed = 0.0f;       // drawn at start
    Vec3 velocity;            // drift, world units per second (set by the generator)
    float animSpeed = 1.0f;   // set by the generator

    void created() override;
    void start() override;
    void update() override;
    void visit(Fields& f) override;

private:
    Ref<SpriteRenderer> renderer_;
    bool fading_ = false;  // the last sprite has been reached
};

}  // namespace dive
