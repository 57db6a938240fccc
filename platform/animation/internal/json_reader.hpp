#pragma once
// Strict reading of animation data files: every value knows its path in the file, so a wrong one is reported as
// "controllers/diver.json: states[2].transitions[0].duration: must be >= 0, got -1".
// Internal to the animation loaders (the only runtime header that shows the JSON library); game code never
// includes it.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/animation/animation_error.hpp"
#include "platform/math/vec.hpp"

namespace dive::anim_json {

using json = nlohmann::json;

// Ours are a few kilobytes, nested a dozen deep.
inline constexpr size_t kMaxFileBytes = 1u << 20;
inline constexpr int kMaxJsonDepth = 64;

// Parses text; a syntax error, a file too large or nested too deep names the file.
json parse(const std::string& text, const std::string& file);

class Node {
public:
    Node(const json& j, const std::string& file, std::string path) : j_(&j), file_(&file), path_(std::move(path)) {}

    const json& raw() const { return *j_; }
    const std::string& path() const { return path_; }
    [[noreturn]] void fail(const std::string& what) const;

    // An object whose keys are all among `known` (a typo is an error, not a silent default).
    const Node& object(std::initializer_list<const char*> known) const;
    bool has(const char* key) const;
    Node at(const char* key) const;  // required member
    std::optional<Node> find(const char* key) const;
    Node element(size_t i) const;
    size_t size() const;  // of an array
    const Node& array() const;

    std::string string() const;
    std::string nonEmptyString() const;
    float number() const;
    float numberAtLeast(float lo) const;
    float positive() const;
    bool boolean() const;
    Vec3 vec3() const;

    // Optional members with defaults.
    float number(const char* key, float fallback) const;
    float numberAtLeast(const char* key, float lo, float fallback) const;
    bool boolean(const char* key, bool fallback) const;
    std::string string(const char* key, const std::string& fallback) const;

private:
    const json* j_;
    const std::string* file_;
    std::string path_;
};

// "a string", "a number", ... for messages.
std::string describe(const json& j);

}  // namespace dive::anim_json
