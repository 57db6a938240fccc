// Building expanded descriptions into scene objects, and rolling a failed build back; loading scene files.
#include <string_view>
#include <unordered_map>

#include "platform/log/log.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/scene_desc.hpp"
#include "platform/time/loop.hpp"

namespace dive {

namespace {

// Children by name, for resolving paths: a file may hold an object with thousands of children and as many
// references into them, and a scan of the siblings for each reference would take the load minutes. Lists of a few
// are scanned; longer ones are indexed the first time a path passes through them. The first of one name wins, as
// in SceneObject::find (the loader refuses siblings of one name; the roots of a clone's scene may still share one).
class NameIndex {
public:
    static constexpr size_t kScanBelow = 16;

    SceneObject* child(const SceneObject& parent, std::string_view name) {
        const auto& kids = parent.children();
        if (kids.size() < kScanBelow) {
            for (auto* ch : kids)
                if (ch->name() == name) return ch;
            return nullptr;
        }
        auto [it, fresh] = byParent_.try_emplace(&parent);
        if (fresh)
            for (auto* ch : kids) it->second.try_emplace(ch->name(), ch);
        auto found = it->second.find(name);
        return found == it->second.end() ? nullptr : found->second;
    }

    SceneObject* find(SceneObject* from, std::string_view path) {
        while (!path.empty() && from) {
            const size_t slash = path.find('/');
            from = child(*from, path.substr(0, slash));
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        }
        return from;
    }

private:
    std::unordered_map<const SceneObject*, std::unordered_map<std::string_view, SceneObject*>> byParent_;
};

// Paths as one file writes them: from a list of roots, by the names that file gave them.
class RootsScope : public PathScope {
public:
    std::vector<std::pair<std::string, SceneObject*>> roots;
    NameIndex* index = nullptr;

    SceneObject* find(const std::string& path) const override {
        const size_t slash = path.find('/');
        const std::string_view first = std::string_view(path).substr(0, slash);
        SceneObject* root = nullptr;
        if (roots.size() < NameIndex::kScanBelow) {
            for (auto& [name, obj] : roots)
                if (name == first) {
                    root = obj;
                    break;
                }
        } else {
            if (byName_.empty())
                for (auto& [name, obj] : roots) byName_.try_emplace(name, obj);
            auto it = byName_.find(first);
            root = it == byName_.end() ? nullptr : it->second;
        }
        if (!root || slash == std::string::npos) return root;
        return index->find(root, std::string_view(path).substr(slash + 1));
    }

private:
    // Filled at the first lookup, once every root of the scope is known (lookups start after the build).
    mutable std::unordered_map<std::string_view, SceneObject*> byName_;
};

class FileScope final : public RootsScope {
public:
    std::string describe() const override { return "this file"; }
};

// One placed template's copy: its roots by the names the template gives them, and the copy it sits in.
class InstanceScope final : public RootsScope {
public:
    std::string templateName;
    const InstanceScope* outer = nullptr;
    std::string describe() const override { return "template '" + templateName + "'"; }
};

struct BuildCtx {
    std::string file;
    const ObjectDesc* rootDesc = nullptr;
    NameIndex names;
    FileScope fileScope;
    std::unordered_map<int, InstanceScope> instances;
    std::vector<Ref<SceneObject>> made;
    struct Pending {
        Ref<Component> comp;
        const ObjectDesc::Comp* desc;
        const InstanceScope* chain;
    };
    std::vector<Pending> pending;
    // A clone's root carries another name than the file gives it; messages use the file's.
    const SceneObject* renamedRoot = nullptr;
    std::string rootNameInFile;

    std::string pathOf(const SceneObject& o) const {
        if (!o.parent()) return &o == renamedRoot ? rootNameInFile : o.name();
        return pathOf(*o.parent()) + "/" + o.name();
    }

    const PathScope& scopeFor(const InstanceScope* chain, int up) const {
        for (; chain && up > 0; --up) chain = chain->outer;
        if (chain) return *chain;
        return fileScope;
    }
};

void readLayers(BuildCtx& ctx, Component& comp, const ObjectDesc::Comp& desc, ReadPass pass,
                const std::function<std::string()>& path, const InstanceScope* chain) {
    for (const FieldLayer& l : desc.layers) {
        ReadContext rc{ctx.file, path, l, ctx.scopeFor(chain, l.scopeUp), ctx.rootDesc};
        readFields(comp, *l.fields, pass, rc);
    }
}

SceneObject* buildObject(const ObjectDesc& d, SceneObject* parent, const std::string& path, BuildCtx& ctx,
                         const InstanceScope* chain, const std::string& nameOverride = {}) {
    SceneObject* o = createObject(nameOverride.empty() ? d.name : nameOverride, parent);
    ctx.made.emplace_back(o);
    // Outermost placement first: each inner copy sits inside the one around it.
    for (auto it = d.placements.rbegin(); it != d.placements.rend(); ++it) {
        auto [slot, fresh] = ctx.instances.try_emplace(it->id);
        InstanceScope& s = slot->second;
        if (fresh) {
            s.templateName = it->templateName;
            s.outer = chain;
            s.index = &ctx.names;
        }
        s.roots.emplace_back(it->nameInTemplate, o);
        chain = &s;
    }
    o->setTag(d.tag);
    o->setLayer(d.layer);
    o->setLocalPosition(d.position);
    o->setLocalRotation(d.rotation);
    o->setLocalScale(d.scale);
    if (!d.active) o->setActive(false);
    for (auto& c : d.components) {
        Component* comp = o->addComponentByType(*c.type);
        if (!c.enabled) comp->setEnabled(false);
        readLayers(ctx, *comp, c, ReadPass::Plain, [&path] { return path; }, chain);
        ctx.pending.push_back({Ref<Component>(comp), &c, chain});
    }
    for (auto& ch : d.children) buildObject(ch, o, path + "/" + ch.name, ctx, chain);
    return o;
}

// Removes everything a failed build made; none of it was created, so nothing hears about it.
void destroyBuilt(BuildCtx& ctx) {
    for (auto& r : ctx.made)
        if (SceneObject* o = r.get(); o && !o->parent()) destroy(o);
    World::get().flushDestroyed();
}

std::string& lastErrorText() {
    static std::string e;
    return e;
}

}  // namespace

std::vector<SceneObject*> buildRoots(const std::vector<ObjectDesc>& roots, const std::string& file,
                                     const std::string& rootName) {
    BuildCtx ctx;
    ctx.file = file;
    ctx.fileScope.index = &ctx.names;
    ctx.rootDesc = roots.size() == 1 ? &roots[0] : nullptr;
    static const ObjectDesc kNone;
    if (!ctx.rootDesc) ctx.rootDesc = &kNone;
    std::vector<SceneObject*> built;
    try {
        // Paths reach across all roots of the file, so build everything before resolving.
        for (auto& d : roots) {
            SceneObject* o = buildObject(d, nullptr, d.name, ctx, nullptr, rootName);
            if (!rootName.empty()) {
                ctx.renamedRoot = o;
                ctx.rootNameInFile = d.name;
            }
            ctx.fileScope.roots.emplace_back(d.name, o);
            built.push_back(o);
        }
        for (auto& p : ctx.pending)
            if (Component* c = p.comp.get())
                readLayers(ctx, *c, *p.desc, ReadPass::Refs, [&ctx, c] { return ctx.pathOf(c->object()); }, p.chain);
    } catch (...) {
        destroyBuilt(ctx);
        throw;
    }
    return built;
}

void SceneLoader::loadSceneFromText(const std::string& text, const std::string& fileName, const std::string& name) {
    json j = parseJsonText(text, fileName);
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
        throw SceneError(fileName + ": a scene file needs an \"objects\" list");
    for (auto& [k, v] : j.items()) {
        (void)v;
        if (k != "objects" && k != "scene") throw SceneError(fileName + ": unknown key '" + k + "' (known: objects, scene)");
    }
    ParseState st{fileName};
    std::vector<ObjectDesc> descs = parseObjectList(j["objects"], st);

    World& w = World::get();
    std::string oldName = w.currentSceneName();
    w.beginScene(name);
    w.beginBatch();
    try {
        buildRoots(descs, fileName);
    } catch (...) {
        w.endBatch();
        w.setSceneName(oldName);
        throw;
    }
    // The old scene goes first; then the new one wakes up, in file order.
    w.unloadScene(w.currentSceneId());
    Engine::get().notifySceneUnloaded();
    w.endBatch();
    Engine::get().notifySceneLoaded();
}

bool SceneLoader::loadScene(const std::string& name) {
    lastErrorText().clear();
    try {
        if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
            throw SceneError("scene name '" + name + "' is not a plain scene name");
        std::string file = "scenes/" + name + ".json";
        std::string text, err;
        bool missing = false;
        if (!readTextFile(assetPath(file), text, &err, kMaxFileBytes, &missing))
            throw SceneError("scene '" + name + "' " + (missing ? "not found" : "cannot be read") + ": " + err);
        loadSceneFromText(text, file, name);
        return true;
    } catch (const SceneError& e) {
        lastErrorText() = e.what();
        logError("cannot load scene '", name, "': ", e.what());
        return false;
    }
}

void SceneLoader::install() {
    Engine::get().setSceneLoader([](const std::string& n) { return loadScene(n); });
}

const std::string& SceneLoader::lastError() { return lastErrorText(); }

}  // namespace dive
