#include "platform/storage/build_settings.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace dive {
namespace {

using nlohmann::json;

[[noreturn]] void fail(std::string_view source, std::string_view field, std::string_view what) {
    throw BuildSettingsError(std::string(source) + ": field \"" + std::string(field) + "\": " + std::string(what));
}

const json& member(const json& obj, std::string_view source, const char* key, std::string_view field) {
    const auto it = obj.find(key);
    if (it == obj.end()) fail(source, field, "missing");
    return *it;
}

// Values are not echoed back: one of these fields is the ad identifier.
std::string requireString(const json& v, std::string_view source, std::string_view field) {
    if (!v.is_string()) fail(source, field, "expected a string");
    std::string s = v.get<std::string>();
    if (s.empty()) fail(source, field, "must not be empty");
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
        doc = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        throw BuildSettingsError(std::string(source) + ": not valid JSON: " + e.what());
    }
    if (!doc.is_object()) throw BuildSettingsError(std::string(source) + ": the top level must be an object");

    BuildSettings s;
    const json& ads = member(doc, source, "ads", "ads");
    if (!ads.is_object()) fail(source, "ads", "expected an object");
    s.ads.gameId = requireString(member(ads, source, "gameId", "ads.gameId"), source, "ads.gameId");
    for (char c : s.ads.gameId)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            fail(source, "ads.gameId", "has blanks or control characters");
    const json& testMode = member(ads, source, "testMode", "ads.testMode");
    if (!testMode.is_boolean()) fail(source, "ads.testMode", "expected true or false");
    s.ads.testMode = testMode.get<bool>();

    s.storeUrl = requireString(member(doc, source, "storeUrl", "storeUrl"), source, "storeUrl");
    if (!isWebAddress(s.storeUrl)) fail(source, "storeUrl", "expected an http:// or https:// address");

    const json& levels = member(doc, source, "qualityLevels", "qualityLevels");
    if (!levels.is_array()) fail(source, "qualityLevels", "expected an array of names");
    if (levels.size() < 2) fail(source, "qualityLevels", "needs at least two levels (low and high)");
    for (size_t i = 0; i < levels.size(); ++i)
        s.qualityLevels.push_back(requireString(levels[i], source, "qualityLevels[" + std::to_string(i) + "]"));

    const json& def = member(doc, source, "defaultQuality", "defaultQuality");
    if (!def.is_number_integer()) fail(source, "defaultQuality", "expected an integer");
    const auto index = def.get<int64_t>();
    if (index < 0 || index >= static_cast<int64_t>(s.qualityLevels.size()))
        fail(source, "defaultQuality",
             "is " + std::to_string(index) + ", outside 0.." + std::to_string(s.qualityLevels.size() - 1));
    s.defaultQuality = static_cast<int>(index);
    return s;
}

BuildSettings BuildSettings::load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BuildSettingsError(path.string() + ": cannot open the build settings file");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw BuildSettingsError(path.string() + ": cannot read the build settings file");
    return parse(text.str(), path.string());
}

}  // namespace dive
