/*
 * Turns the build settings JSON into a checked BuildSettings, or throws BuildSettingsError at the
 * first fault. Loading reads the file under a size cap and hands its text to the parser, which
 * takes the fields in a fixed order, so a file with several faults reports just one. The helpers
 * fail through one function that puts the source and the field's full path in the message. Quality
 * levels are read before the default quality, because their count sets its valid range.
 */
#include "platform/storage/build_settings.hpp"

#include <nlohmann/json.hpp>

#include "platform/io/bounded_file.hpp"
#include "platform/io/json_text.hpp"

namespace dive {
namespace {

using nlohmann::json;

// Ours is a few hundred bytes.
constexpr size_t kMaxFileBytes = 64u << 10;
constexpr int kMaxJsonDepth = 16;
constexpr size_t kMaxQualityLevels = 16;
constexpr size_t kMaxNameBytes = 64;       // a quality level's name, the ad identifier
constexpr size_t kMaxAddressBytes = 2048;  // the store page

// What was found instead, by kind only: a value here may be the ad identifier written in the wrong form.
std::string found(const json& v) {
    if (v.is_boolean()) return "true or false";
    if (v.is_null()) return "null";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a string";
    if (v.is_array()) return "a list";
    return "an object";
}

// Never returns, and callers lean on that: member() dereferences its iterator straight after the
// check, with no else branch.
[[noreturn]] void fail(std::string_view source, std::string_view field, std::string_view what) {
    throw BuildSettingsError(std::string(source) + ": field \"" + std::string(field) + "\": " + std::string(what));
}

// `key` is what is looked up and `field` is the full path shown in errors, such as gameId and
// ads.gameId. The result refers into `obj`, so the document must outlive it.
const json& member(const json& obj, std::string_view source, const char* key, std::string_view field) {
    const auto it = obj.find(key);
    if (it == obj.end()) fail(source, field, "missing");
    return *it;
}

// Values are not echoed back: one of these fields is the ad identifier.
std::string requireString(const json& v, std::string_view source, std::string_view field, size_t maxBytes) {
    if (!v.is_string()) fail(source, field, "expected a string, got " + found(v));
    std::string s = v.get<std::string>();
    if (s.empty()) fail(source, field, "must not be empty");
    // Bytes are counted, not characters, so a name in accented or non-Latin UTF-8 letters reaches
    // the limit sooner.
    if (s.size() > maxBytes)
        fail(source, field, "is " + std::to_string(s.size()) + " bytes long, more than " + std::to_string(maxBytes));
    return s;
}

bool isWebAddress(std::string_view url) {
    for (std::string_view scheme : {"https://", "http://"})
        if (url.substr(0, scheme.size()) == scheme && url.size() > scheme.size()) return true;
    return false;
}

}  // namespace

BuildSettings BuildSettings::parse(std::string_view text, std::string_view source) {
    json doc;
    try {
        doc = parseJsonBounded(text, kMaxFileBytes, kMaxJsonDepth);
    } catch (const JsonTextError& e) {
        throw BuildSettingsError(std::string(source) + ": " + e.what());
    }
    if (!doc.is_object()) throw BuildSettingsError(std::string(source) + ": the top level must be an object");

    BuildSettings s;
    const json& ads = member(doc, source, "ads", "ads");
    if (!ads.is_object()) fail(source, "ads", "expected an object, got " + found(ads));
    s.ads.gameId = requireString(member(ads, source, "gameId", "ads.gameId"), source, "ads.gameId", kMaxNameBytes);
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there,
    // compare below the space and be reported as a control character.
    for (char c : s.ads.gameId)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            fail(source, "ads.gameId", "has blanks or control characters");
    const json& testMode = member(ads, source, "testMode", "ads.testMode");
    if (!testMode.is_boolean()) fail(source, "ads.testMode", "expected true or false, got " + found(testMode));
    s.ads.testMode = testMode.get<bool>();

    s.storeUrl = requireString(member(doc, source, "storeUrl", "storeUrl"), source, "storeUrl", kMaxAddressBytes);
    if (!isWebAddress(s.storeUrl)) fail(source, "storeUrl", "expected an http:// or https:// address");

    const json& levels = member(doc, source, "qualityLevels", "qualityLevels");
    if (!levels.is_array()) fail(source, "qualityLevels", "expected an array of names, got " + found(levels));
    // With at least two levels, the size minus one in the range message further down cannot wrap
    // around.
    if (levels.size() < 2) fail(source, "qualityLevels", "needs at least two levels (low and high)");
    if (levels.size() > kMaxQualityLevels)
        fail(source, "qualityLevels",
             "has " + std::to_string(levels.size()) + " levels, more than " + std::to_string(kMaxQualityLevels));
    for (size_t i = 0; i < levels.size(); ++i)
        s.qualityLevels.push_back(
            requireString(levels[i], source, "qualityLevels[" + std::to_string(i) + "]", kMaxNameBytes));

    const json& def = member(doc, source, "defaultQuality", "defaultQuality");
    if (!def.is_number_integer()) fail(source, "defaultQuality", "expected an integer, got " + found(def));
    // Unsigned first: 18446744073709551615 is not -1.
    const bool inRange = def.is_number_unsigned() ? def.get<uint64_t>() < s.qualityLevels.size()
                                                  : def.get<int64_t>() >= 0 &&
                                                        def.get<int64_t>() < static_cast<int64_t>(s.qualityLevels.size());
    // With two levels, 0 and 1 pass, while 2 and -1 are reported as outside 0..1.
    if (!inRange)
        fail(source, "defaultQuality",
             "is " + def.dump() + ", outside 0.." + std::to_string(s.qualityLevels.size() - 1));
    // The range check has bounded the value by the level count, at most 16, so it fits an int.
    s.defaultQuality = def.get<int>();
    return s;
}

BuildSettings BuildSettings::load(const std::filesystem::path& path) {
    // The parser applies the same size limit again, because it can also be called directly with
    // text that never came through here.
    BoundedRead r = readBoundedFile(path, kMaxFileBytes);
    if (!r.ok()) throw BuildSettingsError("build settings file " + path.string() + ": " + r.problem);
    return parse(r.text, path.string());
}

}  // namespace dive
