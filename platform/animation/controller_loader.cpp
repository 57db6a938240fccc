/*
 * Turns the JSON text of an animation controller into a ControllerAsset and caches the assets
 * loaded by name. Reader walks the tree from the root and writes into the asset as it goes,
 * replacing the names of parameters, states and joints by indices into the asset's lists. That
 * fixes the order: parameters before whatever refers to them, state names before transitions, and
 * pose padding last, when the joint list is complete. A mistake throws from the Node that holds
 * it, so a half-read asset reaches neither the caller nor the cache.
 */
#include "platform/animation/controller_loader.hpp"

#include <map>

#include "platform/animation/asset_file.hpp"
#include "platform/animation/internal/json_reader.hpp"

namespace dive {
namespace {

using anim_json::Node;

// Far above what a character needs (the diver has 4 states, 7 parameters, 13 joints and 32 poses). Every pose holds
// every joint, so poses times joints is the memory a file could ask for.
constexpr size_t kMaxStates = 256;
constexpr size_t kMaxParameters = 256;
constexpr size_t kMaxJoints = 128;
constexpr size_t kMaxPoses = 4096;
// Bounds the recursion of readMotion, and through the shape of the result that of padMotion and
// evaluateMotion too.
constexpr int kMaxBlendDepth = 16;

const char* kindName(ParameterKind k) {
    switch (k) {
        case ParameterKind::Float: return "Float";
        case ParameterKind::Bool: return "Bool";
        case ParameterKind::Trigger: return "Trigger";
    }
    return "?";
}

// Serves for one read(): parameters, states and joints are appended to the asset and the pose
// count runs on. The asset is held by reference and must outlive the reader.
class Reader {
public:
    explicit Reader(ControllerAsset& a) : a_(a) {}

    void read(const Node& root) {
        // Rejects unknown keys before anything is read, so a misspelt optional key is an error and
        // not a silent default.
        root.object({"parameters", "defaultState", "states", "anyState"});
        if (auto ps = root.find("parameters")) {
            if (ps->size() > kMaxParameters) ps->fail("more than " + std::to_string(kMaxParameters) + " parameters");
            for (size_t i = 0; i < ps->size(); ++i) readParameter(ps->element(i));
        }
        Node states = root.at("states");
        if (states.size() == 0) states.fail("needs at least one state");
        if (states.size() > kMaxStates) states.fail("more than " + std::to_string(kMaxStates) + " states");
        // Names first, so transitions may point at states further down the file.
        for (size_t i = 0; i < states.size(); ++i) {
            Node s = states.element(i);
            s.object({"name", "length", "loop", "speed", "motion", "rootMotion", "onEnter", "transitions"});
            std::string name = s.at("name").nonEmptyString();
            if (a_.findState(name) >= 0) s.at("name").fail("state '" + name + "' is defined twice");
            a_.states.emplace_back().name = name;
        }
        // Element i belongs to a_.states[i], because the first loop added one state per element in
        // file order. No state is added from here on, so the reference handed to readState stays
        // valid.
        for (size_t i = 0; i < states.size(); ++i) readState(states.element(i), a_.states[i]);
        if (auto d = root.find("defaultState")) {
            std::string name = d->nonEmptyString();
            a_.defaultState = a_.findState(name);
            if (a_.defaultState < 0) d->fail("no state named '" + name + "'" + knownStates());
        }
        if (auto any = root.find("anyState"))
            for (size_t i = 0; i < any->size(); ++i) a_.anyState.push_back(readTransition(any->element(i), true));
        // Has to come after the last pose is read, since any pose may still add a joint.
        padPoses();
    }

private:
    void readParameter(const Node& p) {
        p.object({"name", "type", "default"});
        ParameterDef d;
        d.name = p.at("name").nonEmptyString();
        if (a_.findParameter(d.name) >= 0) p.at("name").fail("parameter '" + d.name + "' is defined twice");
        Node type = p.at("type");
        std::string t = type.string();
        if (t == "Float") d.kind = ParameterKind::Float;
        else if (t == "Bool") d.kind = ParameterKind::Bool;
        else if (t == "Trigger") d.kind = ParameterKind::Trigger;
        else type.fail("unknown parameter type '" + t + "' (known: Float, Bool, Trigger)");
        // The value is stored as a float whatever the kind, so a Bool default of true becomes 1.
        // It must still be written as true or false; a number is refused.
        if (auto def = p.find("default")) {
            if (d.kind == ParameterKind::Float) d.defaultValue = def->number();
            else if (d.kind == ParameterKind::Bool) d.defaultValue = def->boolean() ? 1.0f : 0.0f;
            else def->fail("a Trigger has no default (it starts unset)");
        }
        a_.parameters.push_back(std::move(d));
    }

    // Resolves a parameter name to its index and checks that its kind is one of `kinds`. It needs
    // the whole parameter list, which is why read() handles "parameters" first. Both failures
    // point at the node that holds the name.
    int parameter(const Node& n, std::initializer_list<ParameterKind> kinds) const {
        std::string name = n.nonEmptyString();
        int i = a_.findParameter(name);
        if (i < 0) {
            std::string known;
            for (auto& p : a_.parameters) known += (known.empty() ? "" : ", ") + p.name;
            n.fail("no parameter named '" + name + "'" + (known.empty() ? " (none defined)" : " (known: " + known + ")"));
        }
        ParameterKind k = a_.parameters[static_cast<size_t>(i)].kind;
        bool ok = false;
        std::string want;
        for (ParameterKind w : kinds) {
            ok = ok || w == k;
            want += (want.empty() ? "" : " or ") + std::string(kindName(w));
        }
        // For example, a blend along a Bool named OnGround gives "parameter 'OnGround' is a Bool,
        // this needs a Float".
        if (!ok) n.fail("parameter '" + name + "' is a " + kindName(k) + ", this needs a " + want);
        return i;
    }

    std::string knownStates() const {
        std::string s;
        for (auto& st : a_.states) s += (s.empty() ? "" : ", ") + st.name;
        return " (known: " + s + ")";
    }

    void readState(const Node& s, StateDef& st) {
        // Zero is refused for the length but allowed for the speed below.
        st.length = s.has("length") ? s.at("length").positive() : 1.0f;
        st.loop = s.boolean("loop", false);
        st.speed = s.numberAtLeast("speed", 0.0f, 1.0f);
        if (auto m = s.find("motion")) st.motion = readMotion(*m, 1);
        if (auto r = s.find("rootMotion")) {
            r->object({"velocity", "turnRate"});
            // A curve left out stays empty, and an empty ParamCurve evaluates to a zero value.
            if (auto v = r->find("velocity")) st.rootMotion.velocity = readCurve<Vec3>(*v);
            if (auto t = r->find("turnRate")) st.rootMotion.turnRate = readCurve<float>(*t);
        }
        if (auto e = s.find("onEnter")) {
            if (!e->raw().is_object()) e->fail("must be an object of parameter values, got " + anim_json::describe(e->raw()));
            for (auto& [k, v] : e->raw().items()) {
                (void)v;
                // Looks the value up again by key, because the Node from at() carries the path for
                // error messages and the bare `v` does not.
                Node val = e->at(k.c_str());
                int p = a_.findParameter(k);
                if (p < 0) val.fail("no parameter named '" + k + "'");
                ParameterKind kind = a_.parameters[static_cast<size_t>(p)].kind;
                // Bool and Trigger values must be true or false in the file and are kept as 1 or
                // 0.
                float x = kind == ParameterKind::Float ? val.number() : (val.boolean() ? 1.0f : 0.0f);
                st.onEnter.emplace_back(p, x);
            }
        }
        if (auto ts = s.find("transitions"))
            for (size_t i = 0; i < ts->size(); ++i) st.transitions.push_back(readTransition(ts->element(i), false));
    }

    // Reads a transition of a state or of the "anyState" list. State names must all be registered
    // by now, as the target is stored as an index.
    TransitionDef readTransition(const Node& t, bool anyState) {
        // Only an anyState transition may say "toSelf". Elsewhere the key is rejected as unknown,
        // so the read further down yields false.
        if (anyState) t.object({"to", "conditions", "exitTime", "duration", "toSelf"});
        else t.object({"to", "conditions", "exitTime", "duration"});
        TransitionDef d;
        Node to = t.at("to");
        std::string target = to.nonEmptyString();
        d.target = a_.findState(target);
        if (d.target < 0) to.fail("no state named '" + target + "'" + knownStates());
        if (auto cs = t.find("conditions"))
            for (size_t i = 0; i < cs->size(); ++i) d.conditions.push_back(readCondition(cs->element(i)));
        if (auto e = t.find("exitTime")) {
            d.hasExitTime = true;
            // There is no upper limit: 1.5 is accepted as well as 0.9.
            d.exitTime = e->numberAtLeast(0.0f);
        }
        if (d.conditions.empty() && !d.hasExitTime)
            t.fail("a transition needs conditions or an exit time (else it would fire every frame)");
        d.duration = t.numberAtLeast("duration", 0.0f, 0.0f);
        d.toSelf = t.boolean("toSelf", false);
        return d;
    }

    Condition readCondition(const Node& c) {
        c.object({"parameter", "mode", "threshold"});
        Condition d;
        Node mode = c.at("mode");
        std::string m = mode.string();
        // Tells the modes that compare a Float with a threshold from If and IfNot, which test a
        // Bool or Trigger and have nothing to compare with.
        bool numeric = true;
        if (m == "Greater") d.mode = ConditionMode::Greater;
        else if (m == "Less") d.mode = ConditionMode::Less;
        else if (m == "Equals") d.mode = ConditionMode::Equals;
        else if (m == "NotEquals") d.mode = ConditionMode::NotEquals;
        else if (m == "If") { d.mode = ConditionMode::If; numeric = false; }
        else if (m == "IfNot") { d.mode = ConditionMode::IfNot; numeric = false; }
        else mode.fail("unknown mode '" + m + "' (known: Greater, Less, Equals, NotEquals, If, IfNot)");
        if (numeric) {
            d.parameter = parameter(c.at("parameter"), {ParameterKind::Float});
            d.threshold = c.at("threshold").number();
        } else {
            d.parameter = parameter(c.at("parameter"), {ParameterKind::Bool, ParameterKind::Trigger});
            // An error rather than an ignored key, since a threshold here suggests that another
            // mode was meant.
            if (c.has("threshold")) c.at("threshold").fail("mode " + m + " takes no threshold");
        }
        return d;
    }

    // Reads a motion and, for a blend, its children by recursion with depth + 1. The checks on
    // counts and order here are what evaluateMotion relies on: it takes the first and last child
    // and divides by the distance between keys without testing either.
    Motion readMotion(const Node& m, int depth) {
        m.object({"pose", "keys", "blend", "children"});
        if (depth > kMaxBlendDepth) m.fail("blends nest deeper than " + std::to_string(kMaxBlendDepth) + " levels");
        // "children" is not counted as a form. A pose or keys with stray children passes this test
        // and is caught at the end of the method.
        int forms = int(m.has("pose")) + int(m.has("keys")) + int(m.has("blend"));
        if (forms != 1) m.fail("a motion is exactly one of { \"pose\" }, { \"keys\" } or { \"blend\", \"children\" }");
        Motion out;
        if (auto p = m.find("pose")) {
            // A single pose is a timeline with one key. Its time does not matter, as sampling
            // returns a lone key at every phase.
            out.keys.push_back({0.0f, readPose(*p)});
        } else if (auto ks = m.find("keys")) {
            if (ks->size() == 0) ks->fail("needs at least one key");
            for (size_t i = 0; i < ks->size(); ++i) {
                Node k = ks->element(i);
                k.object({"time", "pose"});
                Node time = k.at("time");
                float t = time.number();
                if (t < 0.0f || t > 1.0f) time.fail("must be a normalized time in [0, 1]");
                // Equal times are refused too: two keys at 0.5 would make the sampler divide by
                // zero. The first key need not be at 0, nor the last at 1.
                if (!out.keys.empty() && t <= out.keys.back().time) time.fail("key times must increase");
                out.keys.push_back({t, readPose(k.at("pose"))});
            }
        } else {
            out.blendParameter = parameter(m.at("blend"), {ParameterKind::Float});
            Node ch = m.at("children");
            if (ch.size() == 0) ch.fail("needs at least one child");
            for (size_t i = 0; i < ch.size(); ++i) {
                Node c = ch.element(i);
                c.object({"at", "motion"});
                Node at = c.at("at");
                float x = at.number();
                // Strictly increasing places keep the interval between two neighbours above zero,
                // which the blend weight is computed from.
                if (!out.childAt.empty() && x <= out.childAt.back()) at.fail("children must be in increasing order of 'at'");
                out.childAt.push_back(x);
                out.children.push_back(readMotion(c.at("motion"), depth + 1));
            }
        }
        if (m.has("children") && !m.has("blend")) m.at("children").fail("'children' needs a 'blend' parameter");
        return out;
    }

    // { "Hips": [x, y, z] } turns a joint (Euler degrees); { "Hips": { "rotation": [...], "offset": [...] } } may
    // also move it from its rest position.
    Pose readPose(const Node& p) {
        if (!p.raw().is_object()) p.fail("must be an object of joint rotations, got " + anim_json::describe(p.raw()));
        // Counts over the whole file, blends included: pose 4096 is accepted, the next one fails.
        if (++poses_ > kMaxPoses) p.fail("more than " + std::to_string(kMaxPoses) + " poses in the file");
        // Starts with the joints known so far, all at rest, so a joint this pose does not mention
        // keeps its rest value.
        Pose pose(a_.joints.size());
        for (auto& [k, v] : p.raw().items()) {
            (void)v;
            Node e = p.at(k.c_str());
            if (k.empty()) e.fail("a joint name must not be empty");
            // A joint's index is its place in the asset's list, given at first sight. The JSON
            // library iterates keys in sorted order, so a first pose written as Spine, Hips makes
            // Hips joint 0 and Spine joint 1.
            size_t j = 0;
            while (j < a_.joints.size() && a_.joints[j] != k) ++j;
            if (j == a_.joints.size()) {
                if (a_.joints.size() >= kMaxJoints) e.fail("more than " + std::to_string(kMaxJoints) + " joints in the file");
                a_.joints.push_back(k);
            }
            // Needed after a joint was added above. If the first pose has only Hips and the second
            // adds Spine, the second grows from 1 to 2 joints here, while the first stays at 1
            // until padPoses.
            if (pose.size() <= j) pose.resize(j + 1);
            if (e.raw().is_object()) {
                e.object({"rotation", "offset"});
                // Either part may be missing and then stays at rest.
                if (auto r = e.find("rotation")) pose.rotations[j] = Quat::euler(r->vec3());
                if (auto o = e.find("offset")) pose.offsets[j] = o->vec3();
            } else {
                pose.rotations[j] = Quat::euler(e.vec3());
            }
        }
        return pose;
    }

    // Lets readCurve serve both curve types: a Vec3 is read from [x, y, z], anything else as a
    // number.
    template <class V>
    V readValue(const Node& n) {
        if constexpr (std::is_same_v<V, Vec3>) return n.vec3();
        else return n.number();
    }

    template <class V>
    ParamCurve<V> readCurve(const Node& c) {
        ParamCurve<V> out;
        // A plain value makes a constant curve: `parameter` stays -1, `at` stays empty, and
        // evaluate() returns the one value without looking at `at`.
        if (!c.raw().is_object()) {
            out.values.push_back(readValue<V>(c));
            return out;
        }
        c.object({"parameter", "points"});
        out.parameter = parameter(c.at("parameter"), {ParameterKind::Float});
        Node pts = c.at("points");
        if (pts.size() == 0) pts.fail("needs at least one point");
        for (size_t i = 0; i < pts.size(); ++i) {
            Node p = pts.element(i);
            p.object({"at", "value"});
            Node at = p.at("at");
            float x = at.number();
            // ParamCurve::evaluate divides by the distance between neighbouring points, so two
            // points at the same place must not get through.
            if (!out.at.empty() && x <= out.at.back()) at.fail("points must be in increasing order of 'at'");
            out.at.push_back(x);
            out.values.push_back(readValue<V>(p.at("value")));
        }
        return out;
    }

    // Joints met late are missing from earlier poses; missing means "at rest".
    void padPose(Pose& p) const { p.resize(a_.joints.size()); }
    void padMotion(Motion& m) const {
        for (auto& k : m.keys) padPose(k.pose);
        for (auto& c : m.children) padMotion(c);
    }
    // Brings every pose, nested children included, to the full joint count. blendPose takes the
    // size from its first pose and indexes the second with it, so a shorter pose would be read
    // past its end.
    void padPoses() {
        for (auto& s : a_.states) padMotion(s.motion);
    }

    ControllerAsset& a_;
    // Poses read so far in the whole file, checked against kMaxPoses.
    size_t poses_ = 0;
};

// Built on first use. Keys are the names as passed to loadController.
std::map<std::string, ControllerPtr>& controllerCache() {
    static std::map<std::string, ControllerPtr> cache;
    return cache;
}

}  // namespace

ControllerPtr parseController(const std::string& text, const std::string& file, const std::string& name) {
    auto asset = std::make_shared<ControllerAsset>();
    asset->name = name;
    asset->file = file;
    anim_json::json j = anim_json::parse(text, file);
    // The Nodes only point at `j` and `file`, which both live until the call returns. The asset
    // keeps copies and indices, nothing that refers to the JSON. The empty path is shown as "top
    // level" in errors.
    Reader(*asset).read(Node(j, file, ""));
    return asset;
}

// A failed load throws before the cache is written, so the next call reads the file again instead
// of finding a stale entry.
ControllerPtr loadController(const std::string& name) {
    auto& cache = controllerCache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    AnimationFile f = readAnimationFile("controllers", name);
    ControllerPtr asset = parseController(f.text, f.relative, f.name);
    cache[name] = asset;
    return asset;
}

// Drops only the cache's own references. Assets that are still held elsewhere live on, and a later
// load of the same name makes a separate object.
void clearControllerCache() { controllerCache().clear(); }

}  // namespace dive
