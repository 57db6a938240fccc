// Scene file text into object descriptions: plain entries here, template placements in scene_templates.cpp.
#include <algorithm>
#include <cmath>
#include <set>

#include "platform/scene/scene_desc.hpp"

namespace dive {

void failAt(const std::string& file, const std::string& objPath, const std::string& what) {
    std::string msg = file;
    if (!objPath.empty()) msg += ": object '" + objPath + "'";
    msg += ": " + what;
    throw SceneError(msg);
}

std::string jsonTypeName(const json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a bool";
    if (j.is_number_integer()) return "an integer";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "a list";
    return "an object";
}

namespace {
// The deepest nesting of lists and objects in JSON text, strings skipped: the parsed tree is copied and freed
// recursively, so a file nested a million deep must be turned away before it is parsed.
int jsonDepth(const std::string& text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}
}  // namespace

json parseJsonText(const std::string& text, const std::string& file) {
    if (text.size() > kMaxFileBytes)
        throw SceneError(file + ": " + std::to_string(text.size()) + " bytes is more than a scene file may hold (" +
                         std::to_string(kMaxFileBytes) + ")");
    if (jsonDepth(text) > kMaxJsonDepth)
        throw SceneError(file + ": lists and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        // Parse errors, and numbers too large for a double, which the parser reports separately.
        throw SceneError(file + ": not valid JSON: " + e.what());
    }
}

bool readFloats(const json& j, float* out, size_t minN, size_t maxN, size_t& n) {
    if (!j.is_array() || j.size() < minN || j.size() > maxN) return false;
    n = j.size();
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
        if (!std::isfinite(out[i])) return false;  // 1e39 would quietly become infinity
    }
    return true;
}

Vec3 readVec3(const json& j, const std::string& file, const std::string& path, const char* key) {
    float v[3];
    size_t n;
    if (!readFloats(j, v, 3, 3, n))
        failAt(file, path, std::string("'") + key + "' must be [x, y, z], got " + jsonTypeName(j));
    return {v[0], v[1], v[2]};
}

std::string joinPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

namespace {

std::string knownTypes() {
    std::string s;
    for (auto& n : ComponentRegistry::names()) s += (s.empty() ? "" : ", ") + n;
    return s;
}

ObjectDesc parsePlain(const json& j, ParseState& st, const std::string& parentPath, int scopeUp, int depth) {
    const std::string& file = st.file;
    ObjectDesc d;
    auto nameIt = j.find("name");
    if (nameIt == j.end() || !nameIt->is_string() || nameIt->get<std::string>().empty())
        failAt(file, parentPath, "every object needs a non-empty \"name\" (or a \"template\" to place)");
    d.name = nameIt->get<std::string>();
    if (d.name.find('/') != std::string::npos) failAt(file, parentPath, "object name '" + d.name + "' contains '/'");
    std::string path = joinPath(parentPath, d.name);
    static const std::set<std::string> kKeys = {"name",     "tag",   "layer",      "active",  "position",
                                                "rotation", "scale", "components", "children"};
    for (auto& [k, v] : j.items()) {
        if (!kKeys.count(k))
            failAt(file, path,
                   "unknown key '" + k + "' (known: name, tag, layer, active, position, rotation, scale, "
                   "components, children, or template)");
        (void)v;
    }
    readPlacementKeys(j, file, path, d);
    if (auto it = j.find("components"); it != j.end()) parseComponents(*it, st, path, scopeUp, nullptr, d.components);
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) failAt(file, path, "'children' must be a list");
        parseEntries(*it, st, path, scopeUp, depth + 1, d.children);
        checkSiblingNames(d.children, file, path);
    }
    return d;
}

}  // namespace

void readPlacementKeys(const json& j, const std::string& file, const std::string& path, ObjectDesc& d) {
    if (auto it = j.find("tag"); it != j.end()) {
        if (!it->is_string()) failAt(file, path, "'tag' must be a string, got " + jsonTypeName(*it));
        d.tag = it->get<std::string>();
    }
    if (auto it = j.find("layer"); it != j.end()) {
        if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 31)
            failAt(file, path, "'layer' must be an integer in 0..31");
        d.layer = it->get<int>();
    }
    if (auto it = j.find("active"); it != j.end()) {
        if (!it->is_boolean()) failAt(file, path, "'active' must be true or false, got " + jsonTypeName(*it));
        d.active = it->get<bool>();
    }
    if (auto it = j.find("position"); it != j.end()) d.position = readVec3(*it, file, path, "position");
    if (auto it = j.find("rotation"); it != j.end()) d.rotation = Quat::euler(readVec3(*it, file, path, "rotation"));
    if (auto it = j.find("scale"); it != j.end()) d.scale = readVec3(*it, file, path, "scale");
}

void parseComponents(const json& list, const ParseState& st, const std::string& path, int scopeUp,
                     const std::shared_ptr<const FieldOrigin>& origin, std::vector<ObjectDesc::Comp>& out) {
    const std::string& file = st.file;
    if (!list.is_array()) failAt(file, path, "'components' must be a list");
    for (auto& c : list) {
        if (!c.is_object()) failAt(file, path, "a component entry must be an object");
        auto t = c.find("type");
        if (t == c.end() || !t->is_string()) failAt(file, path, "a component needs a \"type\" string");
        ObjectDesc::Comp comp;
        comp.type = ComponentRegistry::find(t->get<std::string>());
        if (!comp.type)
            failAt(file, path, "unknown component type '" + t->get<std::string>() + "' (known: " + knownTypes() + ")");
        for (auto& [k, v] : c.items()) {
            if (k != "type" && k != "enabled" && k != "fields")
                failAt(file, path,
                       "component '" + comp.type->name + "': unknown key '" + k + "' (known: type, enabled, fields)");
            (void)v;
        }
        if (auto e = c.find("enabled"); e != c.end()) {
            if (!e->is_boolean()) failAt(file, path, "component '" + comp.type->name + "': 'enabled' must be a bool");
            comp.enabled = e->get<bool>();
        }
        if (auto f = c.find("fields"); f != c.end()) {
            if (!f->is_object()) failAt(file, path, "component '" + comp.type->name + "': 'fields' must be an object");
            if (!f->empty()) comp.layers.push_back({std::make_shared<const json>(*f), scopeUp, origin});
        }
        out.push_back(std::move(comp));
    }
}

void parseEntries(const json& list, ParseState& st, const std::string& parentPath, int scopeUp, int depth,
                  std::vector<ObjectDesc>& out) {
    if (depth >= kMaxObjectDepth)
        failAt(st.file, parentPath, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    for (auto& j : list) {
        if (!j.is_object()) failAt(st.file, parentPath, "an object entry must be a JSON object, got " + jsonTypeName(j));
        if (j.contains("template")) {
            placeTemplate(j, st, parentPath, scopeUp, depth, out);
        } else {
            if (++st.objects > kMaxObjectsPerFile)
                failAt(st.file, parentPath, "more than " + std::to_string(kMaxObjectsPerFile) + " objects");
            out.push_back(parsePlain(j, st, parentPath, scopeUp, depth));
        }
    }
}

void checkSiblingNames(const std::vector<ObjectDesc>& list, const std::string& file, const std::string& parentPath,
                       const std::string& where) {
    if (list.size() < 2) return;
    std::set<std::string_view> seen;
    for (auto& d : list)
        if (!seen.insert(d.name).second)
            failAt(file, parentPath,
                   (where.empty() ? "" : where + ": ") + (parentPath.empty() ? std::string("two objects") : std::string("two children")) + " named '" +
                       d.name + "': paths could not tell them apart");
}

std::vector<ObjectDesc> parseObjectList(const json& list, const std::string& file) {
    ParseState st{file};
    std::vector<ObjectDesc> out;
    parseEntries(list, st, "", 0, 0, out);
    checkSiblingNames(out, file, "");
    return out;
}

}  // namespace dive
