#pragma once
// ClipPlayer, the simple clip player: a set of named clips, each a state with its own playback time, played one
// at a time. Used for chests opening, ambient wobble and the like.
//
// Scene fields: "clip" (the default clip's name; empty = the first clip), "playAutomatically" (play the default
// clip at start), "clips" (a list of clips: "name", "asset", "length", "wrap", "speed", "relative",
// "interpolation", "tracks" - see clip.hpp).
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/clip.hpp"
#include "platform/math/quat.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class ClipPlayer : public Component {
public:
    ClipPlayer();
    ~ClipPlayer() override;

    std::string clip;
    bool playAutomatically = true;
    std::vector<ClipDef> clips;

    void visit(Fields& f) override;
    void start() override;

    // One clip's playback. `time` is in seconds and keeps counting for looping clips.
    struct State {
        std::string name;
        std::shared_ptr<const ClipDef> clip;
        double time = 0.0;
        float speed = 1.0f;
        bool playing = false;
        float length() const;
        // Wrapped into [0, 1) for looping clips, clamped to [0, 1] otherwise.
        float normalizedTime() const;
    };
    // The clips' states, in the order of `clips` (built from the fields on first use; bad clips are logged and
    // left out).
    std::vector<State>& states();
    // Builds the states again after `clips` was changed in code.
    void reloadClips();
    State* state(std::string_view name);

    // Plays the default clip, or the named one, stopping the others. A clip that is playing goes on; one that has
    // run to its end starts over. False (with a warning) when there is no such clip.
    bool play();
    bool play(std::string_view name);
    // Stops and rewinds.
    void stop();
    void stop(std::string_view name);
    bool isPlaying() const;
    bool isPlaying(std::string_view name) const;
    const std::string& defaultClip() const;
    // Adds a clip made in code (or replaces the one with its name).
    void addClip(ClipDef c);

    // The animation step: advances the playing clips and poses their targets. Called by the animation system.
    void step(float dt);

private:
    void buildStates();
    void sample(State& s);
    void warnOnce(const std::string& what);

    struct Target {
        std::string state, path;
        Ref<SceneObject> object;
        Vec3 restPosition, restScale;
        Quat restRotation;
    };
    Target* target(const State& s, const ClipTrack& t);

    std::vector<State> states_;
    std::vector<Target> targets_;
    bool built_ = false;
    std::set<std::string> warned_;
};

}  // namespace dive
