#pragma once
// A clip of the simple clip player: keyframed local position, rotation (Euler degrees) and scale of the player's
// object or of named descendants, over seconds. Written in a scene file's ClipPlayer fields or in a small file
// under assets/clips/ (see clip_loader.hpp).
#include <string>
#include <vector>

#include "platform/math/vec.hpp"
#include "platform/scene/fields.hpp"

namespace dive {

enum class ClipWrap { Once, Loop, PingPong, ClampForever };
inline constexpr const char* kClipWrapNames[] = {"Once", "Loop", "PingPong", "ClampForever"};
enum class ClipInterpolation { Linear, Smooth };
inline constexpr const char* kClipInterpolationNames[] = {"Linear", "Smooth"};

struct ClipKey {
    float time = 0.0f;  // seconds
    Vec3 value;
    void visit(Fields& f) {
        f("time", time);
        f("value", value);
    }
};

// One animated object: the player's own (empty target) or a descendant by path ("Lid", "Hinge/Lid").
struct ClipTrack {
    std::string target;
    std::vector<ClipKey> position;
    std::vector<ClipKey> rotation;
    std::vector<ClipKey> scale;
    void visit(Fields& f) {
        f("target", target);
        f("position", position);
        f("rotation", rotation);
        f("scale", scale);
    }
};

struct ClipDef {
    std::string name;
    std::string asset;  // when set, the clip comes from assets/clips/<asset>.json (all but the name)
    float length = 0.0f;  // seconds; 0 = up to the last key
    ClipWrap wrap = ClipWrap::Once;
    float speed = 1.0f;
    // Keys are relative to where the target stood when the clip first played: position offsets, rotations after
    // the rest rotation, scale factors.
    bool relative = false;
    ClipInterpolation interpolation = ClipInterpolation::Linear;
    std::vector<ClipTrack> tracks;

    void visit(Fields& f) {
        f("name", name);
        f("asset", asset);
        f("length", length);
        f.enumField("wrap", wrap, kClipWrapNames);
        f("speed", speed);
        f("relative", relative);
        f.enumField("interpolation", interpolation, kClipInterpolationNames);
        f("tracks", tracks);
    }
};

// The clip's length: its own, else its last key's time.
float clipLength(const ClipDef& c);
// Empty when the clip can play; otherwise what is wrong with it, naming the track and key.
std::string validateClip(const ClipDef& c);
// The time within the clip for a playback time, by its wrap mode. Float frame steps fall a hair short of whole
// lengths; times that close to a cycle's end count as the end.
float wrapClipTime(const ClipDef& c, double time);
inline constexpr double kClipTimeSlack = 1e-5;
// A channel's value at time t (held before the first and after the last key).
Vec3 sampleKeys(const std::vector<ClipKey>& keys, float t, ClipInterpolation interp);

}  // namespace dive
