// Scene file text into object descriptions: plain entries here, template placements in scene_templates.cpp.
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "platform/io/json_text.hpp"
#include "platform/scene/scene_desc.hpp"

namespace dive {

// Turns parsed JSON into a tree of ObjectDesc and gives up at the first problem with a SceneError
// that names the file and, where known, the object. parseObjectList starts a recursion:
// parseEntries hands entries to parsePlain or placeTemplate, and parsePlain calls parseEntries
// again for children. One ParseState travels along with the file name and a running total, which
// addToTotal holds to the file's limits. readFloats and readInteger return an empty string on
// success, or words for what they found, which callers build into a message. Sibling names are
// compared once a list is complete, so placed templates are covered too.
void failAt(const std::string& file, const std::string& objPath, const std::string& what) {
    std::string msg = file;
    if (!objPath.empty()) msg += ": object '" + objPath + "'";
    msg += ": " + what;
    throw SceneError(msg);
}

std::string jsonTypeName(const json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a bool";
    // Has to come before the test below, since is_number() is true for integers as well: 3 gives
    // "an integer", 3.5 gives "a number".
    if (j.is_number_integer()) return "an integer";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "a list";
    return "an object";
}

// Numbers and bools are shown as they stand, the rest by kind: 7 gives "7", [1, 2] gives "a list
// of 2", and a string gives "a string" without its text, so a message does not grow with the
// input.
std::string describeFound(const json& j) {
    if (j.is_number() || j.is_boolean()) return j.dump();
    if (j.is_array()) return j.empty() ? "an empty list" : "a list of " + std::to_string(j.size());
    return jsonTypeName(j);
}

json parseJsonText(const std::string& text, const std::string& file) {
    try {
        // Text errors leave here as SceneError, the one type placeTemplate catches when it adds
        // its own context to a failed load.
        return parseJsonBounded(text, kMaxFileBytes, kMaxJsonDepth);
    } catch (const JsonTextError& e) {
        throw SceneError(file + ": " + e.what());
    }
}

// On success n is the list's length and the result is empty. On failure out must not be used: a
// bad third element leaves the first two already written. out needs room for maxN floats.
std::string readFloats(const json& j, float* out, size_t minN, size_t maxN, size_t& n) {
    if (!j.is_array()) return describeFound(j);
    if (j.size() < minN || j.size() > maxN) {
        // Decides only the wording: [1, "a"] is "a list of 2 values", [1, 2] "a list of 2
        // numbers".
        bool numbers = std::all_of(j.begin(), j.end(), [](const json& e) { return e.is_number(); });
        return j.empty() ? "an empty list"
                         : "a list of " + std::to_string(j.size()) + (numbers ? " numbers" : " values");
    }
    n = j.size();
    for (size_t i = 0; i < n; ++i) {
        const json& e = j[i];
        if (!e.is_number()) return "element " + std::to_string(i) + " is " + describeFound(e);
        // Read as a double so that the range test sees the value before it is narrowed.
        const double d = e.get<double>();
        // 1e39 would quietly become infinity.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            return "element " + std::to_string(i) + " is " + e.dump() + ", too large for a float";
        out[i] = static_cast<float>(d);
    }
    return "";
}

// Accepts lo to hi inclusive. 3.0 is refused, because the library keeps it as a floating-point
// number. Use out only after an empty result: a non-negative value below lo is stored before it is
// refused.
std::string readInteger(const json& j, int64_t lo, int64_t hi, int64_t& out) {
    // The library keeps non-negative numbers as unsigned 64-bit: 18446744073709551615 must not read as -1.
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        // A negative hi is tested first, because the cast would turn it into a huge limit and let
        // non-negative values through.
        if (hi < 0 || u > static_cast<uint64_t>(hi)) return j.dump() + ", out of range";
        out = static_cast<int64_t>(u);
        // A negative lo cannot exclude a non-negative value, hence the max with 0: with lo = -5
        // the value 0 passes, with lo = 2 the value 1 does not.
        return u < static_cast<uint64_t>(std::max<int64_t>(lo, 0)) ? j.dump() + ", out of range" : "";
    }
    if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        if (v < lo || v > hi) return j.dump() + ", out of range";
        out = v;
        return "";
    }
    return describeFound(j);
}

Vec3 readVec3(const json& j, const std::string& file, const std::string& path, const char* key) {
    float v[3];
    size_t n;
    if (std::string got = readFloats(j, v, 3, 3, n); !got.empty())
        failAt(file, path, std::string("'") + key + "' must be [x, y, z], got " + got);
    return {v[0], v[1], v[2]};
}

// A root has an empty parent path and gets no leading slash: "" and "Boat" give "Boat", "Boat" and
// "Mast" give "Boat/Mast".
std::string joinPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// Object names are the parts of paths, so a '/' inside one would make "a/b" mean both a single
// object and a child b of a. Empty names pass here; parsePlain and placeTemplate refuse those
// themselves.
void checkName(const std::string& name, const std::string& file, const std::string& path, const std::string& what) {
    if (name.find('/') != std::string::npos) failAt(file, path, what + " '" + name + "' contains '/'");
    // Only the first 32 bytes are quoted, so that an overlong name does not fill the message.
    if (name.size() > kMaxNameBytes)
        failAt(file, path,
               what + " '" + name.substr(0, 32) + "...' is " + std::to_string(name.size()) + " bytes long (at most " +
                   std::to_string(kMaxNameBytes) + ")");
}

namespace {
// Counts the value itself as well as what it holds: {"a": "xy"} is 2 values, the object and the
// string, and 3 bytes of text, one for the key and two for the string.
void addValues(const json& j, ExpandedSize& s) {
    ++s.fieldValues;
    if (j.is_string()) s.fieldTextBytes += j.get_ref<const std::string&>().size();
    if (j.is_object())
        for (auto& [k, v] : j.items()) {
            s.fieldTextBytes += k.size();
            addValues(v, s);  // nesting is bounded before parsing
        }
    else if (j.is_array())
        for (auto& v : j) addValues(v, s);
}
}  // namespace

ExpandedSize fieldsSize(const json& fields) {
    ExpandedSize s;
    addValues(fields, s);
    return s;
}

// Placements multiply: one object placed twice by a template, that one placed twice by the next,
// and so on for ten steps, makes 1024 objects from very little text. The sums are stored before
// they are checked, so once this throws st.total is past a limit and the parse has to be
// abandoned.
void addToTotal(ParseState& st, const ExpandedSize& more, const std::string& path, const std::string& what) {
    ExpandedSize& t = st.total;
    t.objects += more.objects;
    t.components += more.components;
    t.fieldValues += more.fieldValues;
    t.fieldTextBytes += more.fieldTextBytes;
    // A total equal to its limit passes. When several are exceeded, the first in the order below
    // gives the message.
    auto over = [&](size_t have, size_t limit, const char* of) {
        if (have > limit)
            failAt(st.file, path,
                   what + ": more than " + std::to_string(limit) + " " + of + " in the file once templates are placed");
    };
    over(t.objects, kMaxObjectsPerFile, "objects");
    over(t.components, kMaxComponentsPerFile, "components");
    over(t.fieldValues, kMaxFieldValuesPerFile, "field values");
    over(t.fieldTextBytes, kMaxFieldTextBytesPerFile, "bytes of field text");
}

// The number of levels a list takes up: 0 when empty, 1 for roots without children, 2 when a root
// has a child.
int treeHeight(const std::vector<ObjectDesc>& list) {
    int h = 0;
    for (auto& d : list) h = std::max(h, 1 + treeHeight(d.children));  // bounded by kMaxObjectDepth
    return h;
}

namespace {

std::string knownTypes() {
    std::string s;
    for (auto& n : ComponentRegistry::names()) s += (s.empty() ? "" : ", ") + n;
    return s;
}

// The name is read first because later messages need the full path; until then failures are
// reported against the parent. parseEntries has already counted this object, so only its contents
// add to the total.
ObjectDesc parsePlain(const json& j, ParseState& st, const std::string& parentPath, int scopeUp, int depth) {
    const std::string& file = st.file;
    ObjectDesc d;
    auto nameIt = j.find("name");
    if (nameIt == j.end() || !nameIt->is_string() || nameIt->get<std::string>().empty())
        failAt(file, parentPath, "every object needs a non-empty \"name\" (or a \"template\" to place)");
    d.name = nameIt->get<std::string>();
    checkName(d.name, file, parentPath, "object name");
    std::string path = joinPath(parentPath, d.name);
    static const std::set<std::string> kKeys = {"name",     "tag",   "layer",      "active",  "position",
                                                "rotation", "scale", "components", "children"};
    for (auto& [k, v] : j.items()) {
        // A misspelt key is refused, or "postion" would quietly leave the object at its default
        // position.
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
        // Waits for the whole list, because a single template entry can add several children.
        checkSiblingNames(d.children, file, path);
    }
    return d;
}

}  // namespace

// Writes only the keys that are present. That lets it serve a new object, which keeps its
// defaults, and an override, which keeps the template's values.
void readPlacementKeys(const json& j, const std::string& file, const std::string& path, ObjectDesc& d) {
    if (auto it = j.find("tag"); it != j.end()) {
        if (!it->is_string()) failAt(file, path, "'tag' must be a string, got " + describeFound(*it));
        d.tag = it->get<std::string>();
        checkName(d.tag, file, path, "tag");
    }
    if (auto it = j.find("layer"); it != j.end()) {
        int64_t layer = 0;
        if (std::string got = readInteger(*it, 0, 31, layer); !got.empty())
            failAt(file, path, "'layer' must be an integer in 0..31, got " + got);
        d.layer = static_cast<int>(layer);
    }
    if (auto it = j.find("active"); it != j.end()) {
        if (!it->is_boolean()) failAt(file, path, "'active' must be true or false, got " + describeFound(*it));
        d.active = it->get<bool>();
    }
    if (auto it = j.find("position"); it != j.end()) d.position = readVec3(*it, file, path, "position");
    if (auto it = j.find("rotation"); it != j.end()) d.rotation = Quat::euler(readVec3(*it, file, path, "rotation"));
    if (auto it = j.find("scale"); it != j.end()) d.scale = readVec3(*it, file, path, "scale");
}

// Appends to out, so applyEdits can add to the components a template brought. scopeUp, the number
// of placed-template boundaries up to the file the fields are written in, is stored with the
// fields. A null origin stands for the file being read, until adoptCopy fills it in when that file
// is placed as a template.
void parseComponents(const json& list, ParseState& st, const std::string& path, int scopeUp,
                     const std::shared_ptr<const FieldOrigin>& origin, std::vector<ObjectDesc::Comp>& out) {
    const std::string& file = st.file;
    if (!list.is_array()) failAt(file, path, "'components' must be a list");
    for (auto& c : list) {
        if (!c.is_object()) failAt(file, path, "a component entry must be an object, got " + describeFound(c));
        // out may already hold a template's components, so the limit is on the object's total and
        // not on this list.
        if (out.size() >= kMaxComponentsPerObject)
            failAt(file, path, "more than " + std::to_string(kMaxComponentsPerObject) + " components on one object");
        auto t = c.find("type");
        if (t == c.end() || !t->is_string()) failAt(file, path, "a component needs a \"type\" string");
        ObjectDesc::Comp comp;
        // Looked up before the other keys are checked, because their messages print
        // comp.type->name.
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
        ExpandedSize size;
        size.components = 1;
        if (auto f = c.find("fields"); f != c.end()) {
            if (!f->is_object()) failAt(file, path, "component '" + comp.type->name + "': 'fields' must be an object");
            // An empty "fields" adds no layer and no counted values; the component itself still
            // counts as one.
            if (!f->empty()) {
                comp.layers.push_back({std::make_shared<const json>(*f), scopeUp, origin});
                ExpandedSize fs = fieldsSize(*f);
                size.fieldValues = fs.fieldValues;
                size.fieldTextBytes = fs.fieldTextBytes;
            }
        }
        addToTotal(st, size, path, "component '" + comp.type->name + "'");
        out.push_back(std::move(comp));
    }
}

void parseEntries(const json& list, ParseState& st, const std::string& parentPath, int scopeUp, int depth,
                  std::vector<ObjectDesc>& out) {
    // Roots have depth 0, so a limit of 4 would allow depths 0 to 3.
    if (depth >= kMaxObjectDepth)
        failAt(st.file, parentPath, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    for (auto& j : list) {
        // list has to be an array by now. parsePlain and applyEdits test that themselves, since
        // they know the key to name in the message.
        if (!j.is_object()) failAt(st.file, parentPath, "an object entry must be a JSON object, got " + jsonTypeName(j));
        if (j.contains("template")) {
            placeTemplate(j, st, parentPath, scopeUp, depth, out);
        } else {
            // Counted before its contents are parsed, so an oversized file stops at the entry that
            // crosses the limit. Template entries are not counted here, because placeTemplate
            // charges the full size of what it places.
            ExpandedSize one;
            one.objects = 1;
            addToTotal(st, one, parentPath, "an object");
            out.push_back(parsePlain(j, st, parentPath, scopeUp, depth));
        }
    }
}

void checkSiblingNames(const std::vector<ObjectDesc>& list, const std::string& file, const std::string& parentPath,
                       const std::string& where) {
    if (list.size() < 2) return;
    // Holds views of the names, so the list must not change during the loop.
    std::set<std::string_view> seen;
    for (auto& d : list)
        if (!seen.insert(d.name).second)
            failAt(file, parentPath,
                   (where.empty() ? "" : where + ": ") + (parentPath.empty() ? std::string("two objects") : std::string("two children")) + " named '" +
                       d.name + "': paths could not tell them apart");
}

// Roots start with an empty path, no boundaries above them and depth 0. Afterwards st.total is the
// size of the expanded list, which readTemplateBody keeps for later placements.
std::vector<ObjectDesc> parseObjectList(const json& list, ParseState& st) {
    std::vector<ObjectDesc> out;
    parseEntries(list, st, "", 0, 0, out);
    checkSiblingNames(out, st.file, "");
    return out;
}

}  // namespace dive
