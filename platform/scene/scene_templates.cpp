// Object templates: reading template files (cached by name) and expanding a template placed in a file, with the
// placement's overrides, into plain descriptions the builder can make.
#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

#include "platform/scene/assets.hpp"
#include "platform/scene/scene_desc.hpp"

namespace dive {

namespace {

// Reads a template once, keeps it by name, and turns a placement into an edited copy of the
// template's roots. loadTemplate tries the cache, then parses the file through parseObjectList,
// which comes back into placeTemplate for templates inside it; ExpandingGuard stops that recursion
// when it closes a circle. placeTemplate copies the roots, gives the copy new placement ids, edits
// a single root, applies overrides by path and renames last. The cache, the stack of templates
// being read and the id counter are statics without locks, so calls must not run on several
// threads at once.
std::map<std::string, std::shared_ptr<const ObjectTemplate>>& templateCache() {
    static std::map<std::string, std::shared_ptr<const ObjectTemplate>> cache;
    return cache;
}

// The templates being read right now, outermost first: a template met again while it is being read includes itself.
std::vector<std::string>& expanding() {
    static std::vector<std::string> stack;
    return stack;
}

class ExpandingGuard {
public:
    // Throws before it pushes. A constructor that throws gets no destructor call, so a pop in the
    // destructor matches a push made here.
    explicit ExpandingGuard(const std::string& name) {
        auto& s = expanding();
        if (std::find(s.begin(), s.end(), name) != s.end()) {
            std::string chain;
            // The chain begins at the repeated name, not at the outermost template: with a, b and
            // c being read, meeting b again gives "b -> c -> b".
            for (auto it = std::find(s.begin(), s.end(), name); it != s.end(); ++it) chain += *it + " -> ";
            throw SceneError("template '" + name + "' includes itself (" + chain + name + ")");
        }
        if (s.size() >= kMaxTemplateNesting)
            throw SceneError("templates nest deeper than " + std::to_string(kMaxTemplateNesting) + " levels");
        s.push_back(name);
    }
    ~ExpandingGuard() { expanding().pop_back(); }
    // A copied guard would pop the stack a second time.
    ExpandingGuard(const ExpandingGuard&) = delete;
    ExpandingGuard& operator=(const ExpandingGuard&) = delete;
};

// The name becomes part of a path under templates/. An inner slash is accepted, so "boats/rig"
// names a file in a subfolder, while "/rig", "../rig" and a name with a backslash are refused.
bool plainAssetName(const std::string& name) {
    return !name.empty() && name.size() <= kMaxNameBytes && name.front() != '/' &&
           name.find("..") == std::string::npos && name.find('\\') == std::string::npos;
}

// Ids start at 1 and are not handed out again; clearing the template cache leaves the counter
// alone.
int nextPlacementId() {
    static int next = 0;
    return ++next;
}

// A fresh copy of a template's roots gets its own placement ids, and the layers written in the template file say so.
void adoptCopy(std::vector<ObjectDesc>& list, std::map<int, int>& ids, const std::shared_ptr<const FieldOrigin>& from) {
    for (auto& d : list) {
        for (auto& p : d.placements) {
            // The map spans the whole copy, because the roots of an inner template share one
            // placement id and must go on sharing it: ids 3, 3, 5 could become 8, 8, 9. Without
            // new ids, two copies of one template would carry the same inner ids.
            auto [it, fresh] = ids.try_emplace(p.id, 0);
            if (fresh) it->second = nextPlacementId();
            p.id = it->second;
        }
        // A layer that already has an origin came from an inner template or from an override and
        // keeps it. Those still null were written as plain components in the template's own file.
        for (auto& c : d.components)
            for (auto& l : c.layers)
                if (!l.origin) l.origin = from;
        adoptCopy(d.children, ids, from);
    }
}

// "a, b, c" for messages; a list of thousands is cut short.
std::string namesOf(const std::vector<ObjectDesc>& list) {
    constexpr size_t kShown = 20;
    std::string s;
    for (size_t i = 0; i < list.size() && i < kShown; ++i) s += (s.empty() ? "" : ", ") + list[i].name;
    if (list.size() > kShown) s += " and " + std::to_string(list.size() - kShown) + " more";
    return s.empty() ? "none" : s;
}

// Finds the objects that override paths name in a placed copy, as the template's own file writes the paths. Lists
// of a few are scanned; a longer one gets an index of its names the first time a path passes through it, so that a
// template of thousands of children with as many overrides stays quick. The copy must not change while a finder
// is in use: targets are found first, as positions, and changed after.
class OverrideFinder {
public:
    explicit OverrideFinder(std::vector<ObjectDesc>& roots) : roots_(roots) {}

    struct Target {
        std::vector<size_t> at;  // position in each list from the roots down
        int boundaries = 0;      // placed-template boundaries between it and the file the override is written in
    };

    // False with `why` set when the path names nothing.
    bool locate(const std::string& path, Target& t, std::string& why) {
        // For "Boat/Mast" the first turn finds Boat among the roots and the second finds Mast
        // among its children, so at ends with two positions. An empty part, as in "Boat/" or
        // "Boat//Mast", finds nothing, because objects must have non-empty names.
        t = {};
        const std::vector<ObjectDesc>* list = &roots_;
        size_t start = 0;
        bool atRoot = true;
        while (true) {
            const size_t slash = path.find('/', start);
            const std::string_view part =
                std::string_view(path).substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            const size_t i = position(*list, part, atRoot);
            if (i == kNone) {
                // Past the root, start lies just behind a slash, so start - 1 ends the quoted path
                // before that slash.
                why = atRoot ? "the template has no object '" + std::string(part) + "' (its roots: " + namesOf(*list) + ")"
                             : "no object '" + std::string(part) + "' in '" + path.substr(0, start - 1) +
                                   "' (its children: " + namesOf(*list) + ")";
                return false;
            }
            const ObjectDesc& cur = (*list)[i];
            t.at.push_back(i);
            // An object has one placement for each template it is a root of, so a plain child adds
            // 0 and a placed one at least 1. The target's own placements are counted too.
            t.boundaries += static_cast<int>(cur.placements.size());
            atRoot = false;
            if (slash == std::string::npos) return true;
            list = &cur.children;
            start = slash + 1;
        }
    }

    // Needs a target that locate accepted; with no positions cur would stay null. The positions
    // remain right while lists only grow at their end, which is how applyEdits changes them.
    static ObjectDesc& object(std::vector<ObjectDesc>& roots, const Target& t) {
        std::vector<ObjectDesc>* list = &roots;
        ObjectDesc* cur = nullptr;
        for (size_t i : t.at) {
            cur = &(*list)[i];
            list = &cur->children;
        }
        return *cur;
    }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    static constexpr size_t kScanBelow = 16;

    size_t position(const std::vector<ObjectDesc>& list, std::string_view part, bool atRoot) {
        // Roots are matched by the name recorded in their last placement. placeTemplate pushes
        // that placement before it makes a finder, and back() depends on it.
        auto nameOf = [atRoot](const ObjectDesc& d) -> const std::string& {
            return atRoot ? d.placements.back().nameInTemplate : d.name;
        };
        if (list.size() < kScanBelow) {
            for (size_t i = 0; i < list.size(); ++i)
                if (nameOf(list[i]) == part) return i;
            return kNone;
        }
        // Keyed by the list's address and filled with views of its names, so a child added to the
        // list could leave both dangling. try_emplace keeps the first of two equal names, as the
        // scan above does.
        auto [it, fresh] = index_.try_emplace(&list);
        if (fresh)
            for (size_t i = 0; i < list.size(); ++i) it->second.try_emplace(nameOf(list[i]), i);
        auto found = it->second.find(part);
        return found == it->second.end() ? kNone : found->second;
    }

    std::vector<ObjectDesc>& roots_;
    std::unordered_map<const std::vector<ObjectDesc>*, std::unordered_map<std::string_view, size_t>> index_;
};

// Takes "Probe" or "Probe#2", counted from 1 in the order of the object's components. A bare type
// is accepted only when the object has exactly one of it. The returned pointer lasts until
// d.components grows.
ObjectDesc::Comp* componentByKey(ObjectDesc& d, const std::string& key, std::string& why) {
    std::string type = key;
    int nth = 1;
    if (size_t hash = key.find('#'); hash != std::string::npos) {
        type = key.substr(0, hash);
        // Digits only ("Probe#2x" is a typo, not the second probe); an object holds far fewer than a million.
        const std::string digits = key.substr(hash + 1);
        // Stays 0 unless the digits are well formed, so "Probe#", "Probe#2x" and "Probe#0" share
        // one refusal below. Six digits at most also keep stoi within the range of an int.
        nth = 0;
        if (!digits.empty() && digits.size() <= 6 && digits.find_first_not_of("0123456789") == std::string::npos)
            nth = std::stoi(digits);
        if (nth < 1) {
            why = "'" + key + "' must be a component type, or type#n for the n-th of that type";
            return nullptr;
        }
    }
    int seen = 0, total = 0;
    ObjectDesc::Comp* found = nullptr;
    // Runs on after a match, because total decides whether a bare type is ambiguous. With two
    // probes, "Probe" finds the first and is still refused, "Probe#2" succeeds, and "Probe#3"
    // leaves found null.
    for (auto& c : d.components)
        if (c.type->name == type) {
            ++total;
            if (++seen == nth) found = &c;
        }
    if (found && (total == 1 || key.find('#') != std::string::npos)) return found;
    if (found) {
        why = "the object has " + std::to_string(total) + " '" + type + "' components: say which, '" + type + "#1' to '" +
              type + "#" + std::to_string(total) + "'";
        return nullptr;
    }
    std::string has;
    for (auto& c : d.components) has += (has.empty() ? "" : ", ") + c.type->name;
    why = "the object has no component '" + key + "' (it has: " + (has.empty() ? "none" : has) + ")";
    return nullptr;
}

// Changes one object of a placed copy: its placement keys, component fields and enabled flags, added components and
// children. `where` begins every message ("template 'rig': override 'Boat'").
void applyEdits(const json& ov, ObjectDesc& target, ParseState& st, const std::string& targetPath, int scopeUp,
                int depth, const std::shared_ptr<const FieldOrigin>& origin, const std::string& where) {
    // The order below matters. "fields" and "enabled" come before "components", so their keys
    // count only components that were there before this edit, and the pointers from componentByKey
    // are not upset by a growing list. depth is the target's own level. Unknown keys are not
    // looked for here; placeTemplate has refused them already.
    const std::string& file = st.file;
    readPlacementKeys(ov, file, targetPath, target);
    if (auto it = ov.find("fields"); it != ov.end()) {
        if (!it->is_object()) failAt(file, targetPath, where + ": 'fields' must map component types to fields");
        for (auto& [key, val] : it->items()) {
            std::string why;
            ObjectDesc::Comp* c = componentByKey(target, key, why);
            if (!c) failAt(file, targetPath, where + ": 'fields': " + why);
            if (!val.is_object()) failAt(file, targetPath, where + ": 'fields': '" + key + "' must be an object of fields");
            // Goes behind the layers the component already has, so the list runs from the
            // template's own fields to this file's changes. Nothing is merged here, and the
            // template's values stay as they are.
            c->layers.push_back({std::make_shared<const json>(val), scopeUp, origin});
            addToTotal(st, fieldsSize(val), targetPath, where + ": 'fields': '" + key + "'");
        }
    }
    if (auto it = ov.find("enabled"); it != ov.end()) {
        if (!it->is_object()) failAt(file, targetPath, where + ": 'enabled' must map component types to true or false");
        for (auto& [key, val] : it->items()) {
            std::string why;
            ObjectDesc::Comp* c = componentByKey(target, key, why);
            if (!c) failAt(file, targetPath, where + ": 'enabled': " + why);
            if (!val.is_boolean()) failAt(file, targetPath, where + ": 'enabled': '" + key + "' must be true or false");
            c->enabled = val.get<bool>();
        }
    }
    // The origin is null here, unlike for field changes: an added component is written out in this
    // file, and adoptCopy names the file if it is later placed as a template.
    if (auto it = ov.find("components"); it != ov.end())
        parseComponents(*it, st, targetPath, scopeUp, nullptr, target.components);
    if (auto it = ov.find("children"); it != ov.end()) {
        if (!it->is_array()) failAt(file, targetPath, where + ": 'children' must be a list");
        parseEntries(*it, st, targetPath, scopeUp, depth + 1, target.children);
        // Compares the children the template brought with the added ones, so a new child cannot
        // take an existing name.
        checkSiblingNames(target.children, file, targetPath, where);
    }
}

// placeTemplate adds "template", "name" and "overrides" for the placement itself. A key added to
// this set also needs handling in applyEdits or readPlacementKeys, or it would be accepted and
// then ignored.
const std::set<std::string>& overrideKeys() {
    static const std::set<std::string> k = {"tag",    "layer",   "active",     "position", "rotation",
                                            "scale",  "fields",  "enabled",    "components", "children"};
    return k;
}

std::shared_ptr<const TemplateBody> readTemplateBody(const std::string& text, const std::string& name,
                                                     const std::string& file) {
    // Must be in place before parseObjectList runs and stay until the roots are complete, because
    // placements in the text lead back here through loadTemplate.
    ExpandingGuard guard(name);
    json j = parseJsonText(text, file);
    // The two tests are equal when both keys are present or neither is; exactly one is wanted.
    if (!j.is_object() || (j.contains("object") == j.contains("objects")))
        throw SceneError(file + ": a template file needs one \"object\", or a list of \"objects\"");
    for (auto& [k, v] : j.items()) {
        (void)v;
        if (k != "object" && k != "objects") throw SceneError(file + ": unknown key '" + k + "' (known: object, objects)");
    }
    auto body = std::make_shared<TemplateBody>();
    // A new state, so the total covers this template alone and not the file whose placement led
    // here.
    ParseState st{file};
    if (j.contains("object")) {
        // Wrapped in a list of one so that both forms are parsed alike. The entry may itself place
        // a template of several objects, so a file with "object" can still end up with more than
        // one root.
        body->roots = parseObjectList(json::array({j["object"]}), st);
    } else {
        if (!j["objects"].is_array() || j["objects"].empty())
            throw SceneError(file + ": \"objects\" must be a list of at least one object");
        body->roots = parseObjectList(j["objects"], st);
    }
    // Size and height include the templates placed inside this one, so a later placement can be
    // checked without walking its copy.
    body->size = st.total;
    body->height = treeHeight(body->roots);
    return body;
}

}  // namespace

ObjectTemplate::ObjectTemplate(std::string name, std::string file, std::shared_ptr<const TemplateBody> body)
    : name_(std::move(name)), file_(std::move(file)), body_(std::move(body)) {}

size_t ObjectTemplate::rootCount() const { return body_ ? body_->roots.size() : 0; }

// Neither consults the cache nor adds to it; loadTemplate does both. The file name is only for
// messages and field origins, as nothing is read from disk here.
std::shared_ptr<const ObjectTemplate> SceneLoader::templateFromText(const std::string& text, const std::string& name) {
    std::string file = "templates/" + name + ".json";
    return std::make_shared<ObjectTemplate>(name, file, readTemplateBody(text, name, file));
}

std::shared_ptr<const ObjectTemplate> SceneLoader::loadTemplate(const std::string& name) {
    auto& cache = templateCache();
    // A template still being read is not in the cache yet, so one that includes itself misses here
    // and runs into ExpandingGuard.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    if (!plainAssetName(name)) throw SceneError("template name '" + name + "' is not a plain asset name");
    std::string text, err;
    bool missing = false;
    if (!readTextFile(assetPath("templates/" + name + ".json"), text, &err, kMaxFileBytes, &missing))
        throw SceneError((missing ? "no template '" : "template '") + name + (missing ? "': " : "' cannot be read: ") + err);
    auto t = templateFromText(text, name);
    // Reached only after a complete read. A template that fails throws before this, and the next
    // request reads its file again.
    cache[name] = t;
    return t;
}

// Templates already handed out live on through their shared_ptr; later requests read the files
// again.
void SceneLoader::clearTemplateCache() { templateCache().clear(); }

void placeTemplate(const json& j, ParseState& st, const std::string& parentPath, int scopeUp, int depth,
                   std::vector<ObjectDesc>& out) {
    const std::string& file = st.file;
    // The key must exist, since operator[] on a const object does not add one. parseEntries has
    // tested for it.
    const json& tj = j["template"];
    if (!tj.is_string() || tj.get_ref<const std::string&>().empty())
        failAt(file, parentPath, "'template' must be the name of a template in templates/, got " + describeFound(tj));
    const std::string name = tj.get<std::string>();
    static const std::set<std::string> kKeys = [] {
        std::set<std::string> k = overrideKeys();
        k.insert({"template", "name", "overrides"});
        return k;
    }();
    for (auto& [k, v] : j.items()) {
        (void)v;
        if (!kKeys.count(k))
            failAt(file, parentPath,
                   "template '" + name + "': unknown key '" + k + "' (known: template, name, tag, layer, active, "
                   "position, rotation, scale, fields, enabled, components, children, overrides)");
    }
    std::shared_ptr<const ObjectTemplate> t;
    try {
        // A failure inside is rethrown with this placement put in front, so an error several
        // templates down reads from the outermost file inwards.
        t = SceneLoader::loadTemplate(name);
    } catch (const SceneError& e) {
        failAt(file, parentPath, "template '" + name + "': " + e.what());
    }
    // Edits go to this copy, because the cached roots are const and serve later placements. The
    // JSON behind the field layers is not duplicated, as layers hold it by shared_ptr.
    std::vector<ObjectDesc> copy = t->body().roots;
    const bool group = copy.size() != 1;
    // Where the placed copy sits in this file, for messages: a single root may be renamed.
    const std::string here =
        group ? parentPath
              : joinPath(parentPath, j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>()
                                                                                 : copy[0].name);
    // Charges the whole template at once, with what it placed itself: one with 2 plain objects
    // that also places a template of 3 adds 5 objects.
    addToTotal(st, t->body().size, here, "template '" + name + "'");
    // Placed at depth 2, a template 3 levels high fills depths 2, 3 and 4. The deepest must stay
    // below the limit, so 2 + 3 may equal it but not exceed it.
    if (depth + t->body().height > kMaxObjectDepth)
        failAt(file, here,
               "template '" + name + "' is " + std::to_string(t->body().height) + " levels of objects deep: placed here, " +
                   "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    std::map<int, int> ids;
    adoptCopy(copy, ids, std::make_shared<const FieldOrigin>(FieldOrigin{t->file(), "", ""}));
    // One id for all roots of this placement. It goes behind the entries of inner templates, so
    // placements.back() is this placement from here on.
    const int id = nextPlacementId();
    for (auto& r : copy) r.placements.push_back({id, name, r.name});

    if (group) {
        for (auto& [k, v] : j.items()) {
            (void)v;
            if (k != "template" && k != "overrides")
                failAt(file, parentPath,
                       "template '" + name + "' holds several objects (" + namesOf(copy) + "): '" + k +
                           "' cannot apply to them all; set it on one of them through \"overrides\"");
        }
    }
    // Built paths of the copy, for messages: the placed root may be renamed.
    auto builtPath = [&](const std::string& pathInTemplate) {
        if (group) return joinPath(parentPath, pathInTemplate);
        // The first part gives way to the placed root. With Boat placed as Tug under Harbour,
        // "Boat/Mast" becomes "Harbour/Tug/Mast"; "Boat" alone gives "Harbour/Tug/", and trimSlash
        // removes the slash.
        size_t slash = pathInTemplate.find('/');
        return joinPath(here, slash == std::string::npos ? "" : pathInTemplate.substr(slash + 1));
    };
    auto trimSlash = [](std::string s) {
        while (!s.empty() && s.back() == '/') s.pop_back();
        return s;
    };
    // Comes before the finder is made, because these edits can append children and the finder
    // needs a copy that holds still. As a result, overrides can name children added by the
    // placement, and an override of the root has the last word on position and the other placement
    // keys.
    if (!group) {
        ObjectDesc& root = copy[0];
        std::string rootName = root.placements.back().nameInTemplate;
        auto origin = std::make_shared<const FieldOrigin>(FieldOrigin{file, name, rootName});
        // The placements are the boundaries between the root and this file. If the root of 'rig'
        // is itself a placed 'hull', it has 2, so fields written here look two scopes up, plus
        // whatever scopeUp brings.
        applyEdits(j, root, st, here, static_cast<int>(root.placements.size()) + scopeUp, depth, origin,
                   "template '" + name + "'");
    }
    if (auto it = j.find("overrides"); it != j.end()) {
        if (!it->is_object())
            failAt(file, here, "template '" + name + "': 'overrides' must map paths inside the template to changes");
        struct Found {
            const std::string* path;
            const json* changes;
            OverrideFinder::Target target;
        };
        // Two passes: every path is resolved before the first override is applied, so an override
        // cannot name a child that another one adds. The pointers lead into j, which outlives both
        // loops.
        std::vector<Found> found;
        OverrideFinder finder(copy);
        for (auto& [path, ov] : it->items()) {
            std::string why;
            Found f{&path, &ov, {}};
            if (path.empty() || !finder.locate(path, f.target, why))
                failAt(file, here,
                       "template '" + name + "': override '" + path + "': " +
                           (path.empty() ? "an empty path names nothing" : why));
            found.push_back(std::move(f));
        }
        for (const Found& f : found) {
            const std::string& path = *f.path;
            const json& ov = *f.changes;
            std::string where = "template '" + name + "': override '" + path + "'";
            // Looked up again from positions for each override, since an earlier one may have
            // added children and so moved the objects of that list in memory.
            ObjectDesc* target = &OverrideFinder::object(copy, f.target);
            std::string targetPath = trimSlash(builtPath(path));
            if (!ov.is_object()) failAt(file, targetPath, where + ": must be an object of changes");
            for (auto& [k, v] : ov.items()) {
                (void)v;
                if (k == "name")
                    failAt(file, targetPath,
                           where + ": objects inside a template keep their names (the template's paths use them); "
                                   "rename the placed template with \"name\" instead");
                if (!overrideKeys().count(k))
                    failAt(file, targetPath,
                           where + ": unknown key '" + k + "' (known: tag, layer, active, position, rotation, scale, "
                                   "fields, enabled, components, children)");
            }
            auto origin = std::make_shared<const FieldOrigin>(FieldOrigin{file, name, path});
            // The target sits one level below the placed roots for each part of its path after the first.
            const int below = static_cast<int>(f.target.at.size()) - 1;
            // For "Boat/Engine", where Engine is itself a placed template with a single placement
            // and so is Boat, boundaries is 2 and below is 1. Placed at depth 0, the target is at
            // depth 1 and children added to it at depth 2.
            applyEdits(ov, *target, st, targetPath, f.target.boundaries + scopeUp, depth + below, origin, where);
        }
    }
    // Renaming waits until the overrides are done, so that messages listing the template's roots
    // still show the names its paths use.
    if (!group && j.contains("name")) {
        const json& n = j["name"];
        if (!n.is_string() || n.get_ref<const std::string&>().empty() ||
            n.get_ref<const std::string&>().find('/') != std::string::npos)
            failAt(file, parentPath, "template '" + name + "': 'name' must be a non-empty name without '/'");
        checkName(n.get<std::string>(), file, parentPath, "template '" + name + "': 'name'");
        copy[0].name = n.get<std::string>();
    }
    // The caller compares sibling names once its list is complete, which also catches a renamed
    // root that clashes with a neighbour.
    for (auto& r : copy) out.push_back(std::move(r));
}

}  // namespace dive
