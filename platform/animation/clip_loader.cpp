/*
 * Builds clips from JSON text and caches those loaded by name. loadClip looks in the cache, then
 * reads the file and passes its text to parseClip, which checks fields as it goes and finishes
 * with validateClip. The resulting clips are shared and const, so many players can use one.
 */
#include "platform/animation/clip_loader.hpp"

#include <map>

#include "platform/animation/asset_file.hpp"
#include "platform/animation/internal/json_reader.hpp"

namespace dive {
namespace {

using anim_json::Node;

// The index of the matching name is cast to the enum, so the name table must list the values in
// the enum's order. A failed match lists the known names in the error, and fail does not return.
template <class E, size_t N>
E readEnum(const Node& n, const char* const (&names)[N]) {
    std::string s = n.string();
    std::string known;
    for (size_t i = 0; i < N; ++i) {
        if (s == names[i]) return static_cast<E>(i);
        known += (i ? ", " : "") + std::string(names[i]);
    }
    n.fail("unknown value '" + s + "' (known: " + known + ")");
}

std::vector<ClipKey> readKeys(const Node& n) {
    std::vector<ClipKey> keys;
    for (size_t i = 0; i < n.size(); ++i) {
        Node k = n.element(i);
        k.object({"time", "value"});
        Node time = k.at("time");
        ClipKey key{time.numberAtLeast(0.0f), k.at("value").vec3()};
        // Also checked by validateClip, but here the error can point at the key's own time field.
        // Equal times are refused because sampling divides by the gap between neighbouring keys.
        if (!keys.empty() && key.time <= keys.back().time) time.fail("key times must increase");
        keys.push_back(key);
    }
    return keys;
}

// A function-local static, created on first use.
std::map<std::string, ClipPtr>& clipCache() {
    static std::map<std::string, ClipPtr> cache;
    return cache;
}

}  // namespace

// Absent fields keep the defaults: length 0 (up to the last key), speed 1, wrap Once, Linear. The
// file argument is used for error texts, and the name is taken from the caller, not from the JSON.
ClipPtr parseClip(const std::string& text, const std::string& file, const std::string& name) {
    anim_json::json j = anim_json::parse(text, file);
    Node root(j, file, "");
    root.object({"length", "wrap", "speed", "relative", "interpolation", "tracks"});
    auto clip = std::make_shared<ClipDef>();
    clip->name = name;
    clip->length = root.numberAtLeast("length", 0.0f, 0.0f);
    if (auto w = root.find("wrap")) clip->wrap = readEnum<ClipWrap>(*w, kClipWrapNames);
    clip->speed = root.numberAtLeast("speed", 0.0f, 1.0f);
    clip->relative = root.boolean("relative", false);
    if (auto i = root.find("interpolation"))
        clip->interpolation = readEnum<ClipInterpolation>(*i, kClipInterpolationNames);
    Node tracks = root.at("tracks");
    if (tracks.size() == 0) tracks.fail("needs at least one track");
    for (size_t i = 0; i < tracks.size(); ++i) {
        Node t = tracks.element(i);
        t.object({"target", "position", "rotation", "scale"});
        ClipTrack track;
        track.target = t.string("target", "");
        if (auto p = t.find("position")) track.position = readKeys(*p);
        if (auto r = t.find("rotation")) track.rotation = readKeys(*r);
        if (auto s = t.find("scale")) track.scale = readKeys(*s);
        if (track.position.empty() && track.rotation.empty() && track.scale.empty())
            t.fail("a track needs position, rotation or scale keys");
        clip->tracks.push_back(std::move(track));
    }
    // Catches what single fields cannot show, such as a clip whose keys are all at time 0 without
    // a length.
    if (std::string err = validateClip(*clip); !err.empty()) root.fail(err);
    return clip;
}

ClipPtr loadClip(const std::string& name) {
    auto& cache = clipCache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    AnimationFile f = readAnimationFile("clips", name);
    ClipPtr clip = parseClip(f.text, f.relative, f.name);
    // Stored only after parsing succeeded, so a name that failed is read again at the next
    // request.
    cache[name] = clip;
    return clip;
}

// Players holding a clip keep it alive through their shared pointer; only later loads see the
// changed file.
void clearClipCache() { clipCache().clear(); }

}  // namespace dive
