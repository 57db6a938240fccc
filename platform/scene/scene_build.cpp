// Building expanded descriptions into scene objects, and rolling a failed build back; loading scene files.
#include <unordered_map>

#include "platform/log/log.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/scene_desc.hpp"
#include "platform/time/loop.hpp"

namespace dive {

namespace {

// Paths as one file writes them: from a list of roots, by the names that file gave them.
class RootsScope : public PathScope {
public:
    std::vector<std::pair<std::string, SceneObject*>> roots;

    SceneObject* find(const std::string& path) const override {
        size_t slash = path.find('/');
        std::string_view first = std::string_view(path).substr(0, slash);
        for (auto& [name, obj] : roots)
            if (name == first) return slash == std::string::npos ? obj : obj->find(std::string_view(path).substr(slash + 1));
        return nullptr;
    }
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
    FileScope fileScope;
    std::unordered_map<int, InstanceScope> instances;
    std::vector<Ref<SceneObject>> made;
    struct Pending {
        Ref<Component> comp;
        const ObjectDesc::Comp* desc;
        std::string objPath;
        const InstanceScope* chain;
    };
    std::vector<Pending> pending;

    const PathScope& scopeFor(const InstanceScope* chain, int up) const {
        for (; chain && up > 0; --up) chain = chain->outer;
        if (chain) return *chain;
        return fileScope;
    }
};

void readLayers(BuildCtx& ctx, Component& comp, const ObjectDesc::Comp& desc, ReadPass pass, const std::string& path,
                const InstanceScope* chain) {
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
        readLayers(ctx, *comp, c, ReadPass::Plain, path, chain);
        ctx.pending.push_back({Ref<Component>(comp), &c, path, chain});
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
    ctx.rootDesc = roots.size() == 1 ? &roots[0] : nullptr;
    static const ObjectDesc kNone;
    if (!ctx.rootDesc) ctx.rootDesc = &kNone;
    std::vector<SceneObject*> built;
    try {
        // Paths reach across all roots of the file, so build everything before resolving.
        for (auto& d : roots) {
            SceneObject* o = buildObject(d, nullptr, d.name, ctx, nullptr, rootName);
            ctx.fileScope.roots.emplace_back(d.name, o);
            built.push_back(o);
        }
        for (auto& p : ctx.pending)
            if (Component* c = p.comp.get()) readLayers(ctx, *c, *p.desc, ReadPass::Refs, p.objPath, p.chain);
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
    std::vector<ObjectDesc> descs = parseObjectList(j["objects"], fileName);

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
        if (!readTextFile(assetPath(file), text, &err, kMaxFileBytes)) throw SceneError("scene '" + name + "' not found: " + err);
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
