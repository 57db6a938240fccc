/*
 * Converts between settings text and a map of keys to 32-bit integers. Reading is all or nothing:
 * the first bad key or value sets the problem and returns with the values still empty, so a caller
 * never gets half a file.
 */
#include "platform/storage/settings_file.hpp"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/io/json_text.hpp"
#include "platform/storage/settings_key.hpp"

namespace dive {
namespace {

using nlohmann::json;

// A settings file is one flat object; anything nested deeper is not one, and is not worth building as a tree.
constexpr int kMaxJsonDepth = 8;

std::string describe(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        case json::value_t::number_float: return "a fractional number";
        default: return "a number";
    }
}

// Empty when `v` holds an int32; else what is wrong with it.
std::string toInt32(const json& v, int32_t& out) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    // Unsigned comes first because is_number_integer() is true for unsigned values too. Read as
    // int64_t, 18446744073709551615 would turn into -1 and pass the range test.
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(hi)) return "is " + std::to_string(u) + ", outside the 32-bit range";
        out = static_cast<int32_t>(u);
        return "";
    }
    if (v.is_number_integer()) {
        const auto s = v.get<int64_t>();
        if (s < lo || s > hi) return "is " + std::to_string(s) + ", outside the 32-bit range";
        out = static_cast<int32_t>(s);
        return "";
    }
    // 2.0 ends here as well: the JSON library keeps a number written with a decimal point as
    // floating point, whatever its value.
    return "is " + describe(v) + ", not an integer";
}

}  // namespace

ParsedSettings parseSettingsText(std::string_view text) {
    ParsedSettings result;
    json doc;
    try {
        // Only the depth is limited here; the size is for the caller to bound, as SettingsStore
        // does when it reads the file.
        doc = parseJsonBounded(text, std::numeric_limits<size_t>::max(), kMaxJsonDepth);
    } catch (const JsonTextError& e) {
        result.problem = e.what();
        return result;
    }
    if (!doc.is_object()) {
        result.problem = "the top level is " + describe(doc) + ", not an object";
        return result;
    }
    SettingsValues values;
    for (const auto& [key, value] : doc.items()) {
        if (auto bad = settingsKeyProblem(key)) {
            result.problem = "bad key " + quotedKey(key) + ": " + *bad;
            return result;
        }
        int32_t n = 0;
        if (auto why = toInt32(value, n); !why.empty()) {
            result.problem = "the value of " + quotedKey(key) + " " + why;
            return result;
        }
        values.emplace(key, n);
    }
    result.values = std::move(values);
    return result;
}

// Keys should have passed settingsKeyProblem(), since dump() throws on a string that is not valid
// UTF-8. Both containers sort by key, so equal values give identical text.
std::string formatSettingsText(const SettingsValues& values) {
    json doc = json::object();
    for (const auto& [key, value] : values) doc[key] = value;
    return doc.dump(2) + "\n";
}

}  // namespace dive
