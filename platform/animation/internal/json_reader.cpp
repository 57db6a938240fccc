/*
 * Reads typed values out of parsed JSON and turns each mistake into an AnimationAssetError that
 * names the file and the place in it. parse() makes the tree; Nodes then step down through at(),
 * find() and element(), each extending the path that fail() prints. Nodes do not own the tree or
 * the file name, so both must outlive them.
 */
#include "platform/animation/internal/json_reader.hpp"

#include <cmath>
#include <limits>
#include <sstream>

#include "platform/io/json_text.hpp"

namespace dive::anim_json {
namespace {
// 1 rather than 1.0, 0.25 rather than 0.25000000.
std::string num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
}  // namespace

// Rethrows text errors as AnimationAssetError with the file in front, the same type that fail()
// throws.
json parse(const std::string& text, const std::string& file) {
    try {
        return parseJsonBounded(text, kMaxFileBytes, kMaxJsonDepth);
    } catch (const JsonTextError& e) {
        throw AnimationAssetError(file + ": " + e.what());
    }
}

std::string describe(const json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a bool";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "a list";
    return "an object";
}

void Node::fail(const std::string& what) const {
    throw AnimationAssetError(*file_ + ": " + (path_.empty() ? std::string("top level") : path_) + ": " + what);
}

// Checks only the key names. Whether a key is required and what type it has is settled when it is
// read.
const Node& Node::object(std::initializer_list<const char*> known) const {
    if (!j_->is_object()) fail("must be an object, got " + describe(*j_));
    for (auto& [k, v] : j_->items()) {
        (void)v;
        bool ok = false;
        for (const char* n : known) ok = ok || k == n;
        if (ok) continue;
        std::string list;
        for (const char* n : known) list += (list.empty() ? "" : ", ") + std::string(n);
        fail("unknown key '" + k + "' (known: " + list + ")");
    }
    return *this;
}

// False on anything but an object, without an error. A key with the value null counts as present,
// so it fails in the typed read instead of taking a default.
bool Node::has(const char* key) const { return j_->is_object() && j_->contains(key); }

Node Node::at(const char* key) const {
    if (!has(key)) fail(std::string("missing '") + key + "'");
    // The check above must come first: indexing a const object with a missing key is undefined in
    // the JSON library. The path grows from "states[2]" to "states[2].name", with no dot at the
    // top level.
    return Node((*j_)[key], *file_, path_.empty() ? key : path_ + "." + key);
}

std::optional<Node> Node::find(const char* key) const {
    if (!has(key)) return std::nullopt;
    return at(key);
}

// Does no check of its own. Callers go through size() first, which fails on anything but a list,
// and stay below it.
Node Node::element(size_t i) const {
    return Node((*j_)[i], *file_, path_ + "[" + std::to_string(i) + "]");
}

size_t Node::size() const { return array().raw().size(); }

const Node& Node::array() const {
    if (!j_->is_array()) fail("must be a list, got " + describe(*j_));
    return *this;
}

std::string Node::string() const {
    if (!j_->is_string()) fail("must be a string, got " + describe(*j_));
    return j_->get<std::string>();
}

std::string Node::nonEmptyString() const {
    std::string s = string();
    if (s.empty()) fail("must not be empty");
    return s;
}

float Node::number() const {
    if (!j_->is_number()) fail("must be a number, got " + describe(*j_));
    double d = j_->get<double>();
    // Tested as a double, because converting a value outside float's range is undefined. 1e39 is
    // refused here.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        fail("must be a finite number, got " + j_->dump() + ", too large for a float");
    return static_cast<float>(d);
}

float Node::numberAtLeast(float lo) const {
    float v = number();
    if (v < lo) fail("must be >= " + num(lo) + ", got " + num(v));
    return v;
}

float Node::positive() const {
    float v = number();
    // A value too small for a float, such as 1e-50, has become 0 by now and is refused as well.
    if (!(v > 0.0f)) fail("must be above 0, got " + num(v));
    return v;
}

bool Node::boolean() const {
    if (!j_->is_boolean()) fail("must be true or false, got " + describe(*j_));
    return j_->get<bool>();
}

Vec3 Node::vec3() const {
    if (!j_->is_array() || j_->size() != 3) fail("must be [x, y, z], got " + describe(*j_));
    Vec3 v;
    // Reading through element() puts the index in the path, so a bad y is reported at "[1]".
    for (int i = 0; i < 3; ++i) v[i] = element(static_cast<size_t>(i)).number();
    return v;
}

// In these overloads the fallback stands in only for a missing key; a value of the wrong type
// still fails. The fallback itself is not checked.
float Node::number(const char* key, float fallback) const { return has(key) ? at(key).number() : fallback; }
float Node::numberAtLeast(const char* key, float lo, float fallback) const {
    return has(key) ? at(key).numberAtLeast(lo) : fallback;
}
bool Node::boolean(const char* key, bool fallback) const { return has(key) ? at(key).boolean() : fallback; }
std::string Node::string(const char* key, const std::string& fallback) const {
    return has(key) ? at(key).string() : fallback;
}

}  // namespace dive::anim_json
