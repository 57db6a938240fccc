// Reading a component's fields from a file's JSON: values on the first pass, references on the second, once every
// object of the file exists.
#include <climits>
#include <cmath>
#include <limits>
#include <set>

#include "platform/scene/scene_desc.hpp"

namespace dive {
namespace {

// A component's visit() drives this reader: each call looks its name up in the JSON and, on the
// pass that field belongs to, checks and stores the value. An absent key leaves the variable as
// the component set it, so defaults need no code here. Bad input goes through fail(), which does
// not return, so the lines after a check can rely on it.
class JsonReader final : public Fields {
public:
    JsonReader(const ReadContext& ctx, ReadPass pass, const json* obj, std::string where, std::string compName)
        : ctx_(ctx), pass_(pass), obj_(obj), where_(std::move(where)), comp_(std::move(compName)) {}
    // Reader of one list element.
    static JsonReader element(const JsonReader& parent, const json* value, std::string where) {
        // obj_ stays null and element_ is set instead, which makes take() hand out this value
        // whatever name the visitor asks for. Pass and component name come from the parent, so
        // messages still say whose field it is.
        JsonReader r(parent.ctx_, parent.pass_, nullptr, std::move(where), parent.comp_);
        r.element_ = value;
        return r;
    }

    void field(const char* name, int& v) override {
        // take() comes before the pass test so that the name is recorded on both passes.
        // checkUnknown() needs that, or it would reject fields that this pass does not store.
        if (auto* j = take(name); j && pass_ == ReadPass::Plain) {
            int64_t x = 0;
            // An empty string from readInteger() means success, other text says what was found.
            // The bounds are those of int, so the cast below loses nothing.
            if (std::string got = readInteger(*j, INT_MIN, INT_MAX, x); !got.empty())
                bad(name, "an integer in " + std::to_string(INT_MIN) + ".." + std::to_string(INT_MAX), got);
            v = static_cast<int>(x);
        }
    }
    void field(const char* name, float& v) override {
        if (auto* j = take(name); j && pass_ == ReadPass::Plain) {
            if (!j->is_number()) bad(name, "a finite number", *j);
            const double d = j->get<double>();
            // The range is tested in double, before narrowing: 1e39 is finite as a double but lies
            // above the float maximum of about 3.4e38.
            if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
                bad(name, "a finite number", j->dump() + ", too large for a float");
            v = static_cast<float>(d);
        }
    }
    void field(const char* name, bool& v) override {
        if (auto* j = take(name); j && pass_ == ReadPass::Plain) {
            if (!j->is_boolean()) bad(name, "true or false", *j);
            v = j->get<bool>();
        }
    }
    void field(const char* name, std::string& v) override {
        if (auto* j = take(name); j && pass_ == ReadPass::Plain) {
            if (!j->is_string()) bad(name, "a string", *j);
            v = j->get<std::string>();
        }
    }
    void field(const char* name, Vec2& v) override {
        if (auto* j = take(name); j && pass_ == ReadPass::Plain) {
            float f[2];
            size_t n;
            if (std::string got = readFloats(*j, f, 2, 2, n); !got.empty()) bad(name, "[x, y]", got);
            v = {f[0], f[1]};
        }
    }
    void field(const char* name, Vec3& v) override {
        if (auto* j = take(name); j && pass_ == ReadPass::Plain) {
            float f[3];
            size_t n;
            if (std::string got = readFloats(*j, f, 3, 3, n); !got.empty()) bad(name, "[x, y, z]", got);
            v = {f[0], f[1], f[2]};
        }
    }
    void field(const char* name, Quat& v) override {
        if (auto* j = take(name); j && pass_ == ReadPass::Plain) {
            float f[4];
            size_t n;
            if (std::string got = readFloats(*j, f, 3, 4, n); !got.empty()) bad(name, "Euler angles [x, y, z]", got);
            // The count tells the two forms apart: three numbers are Euler angles, four are the
            // quaternion's own components, which unitQuat() scales to length one.
            v = n == 3 ? Quat::euler(f[0], f[1], f[2]) : unitQuat(f);
        }
    }
    void field(const char* name, Color& v) override {
        if (auto* j = take(name); j && pass_ == ReadPass::Plain) {
            // Alpha starts at 1, so a list of three numbers gives an opaque colour.
            float f[4] = {0, 0, 0, 1};
            size_t n;
            if (j->is_string()) {
                std::string s = j->get<std::string>();
                bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                          s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
                if (!ok) bad(name, "a colour \"#rrggbb\" or \"#rrggbbaa\"", *j);
                unsigned long x = std::stoul(s.substr(1), nullptr, 16);
                // Six digits get an opaque alpha byte, so both forms unpack alike. "#ff8000"
                // becomes 0xff8000ff, which gives red 1, green 128/255 or about 0.5, blue 0 and
                // alpha 1.
                if (s.size() == 7) x = (x << 8) | 0xff;
                v = {((x >> 24) & 255) / 255.0f, ((x >> 16) & 255) / 255.0f, ((x >> 8) & 255) / 255.0f,
                     (x & 255) / 255.0f};
                return;
            }
            if (std::string got = readFloats(*j, f, 3, 4, n); !got.empty()) bad(name, "a colour [r, g, b, a]", got);
            v = {f[0], f[1], f[2], f[3]};
        }
    }
    void field(const char* name, Ref<SceneObject>& v) override {
        const json* j = take(name);
        if (!j) return;
        // The first pass checks only the kind of value, so a number or a list fails early. The
        // reference itself is left alone until the second pass.
        if (pass_ == ReadPass::Plain) {
            if (!j->is_null() && !j->is_string() && !isExternal(*j, "$ext")) bad(name, "an object path", *j);
            return;
        }
        v.reset(resolveObject(name, *j));
    }
    void field(const char* name, TemplateRef& v) override {
        const json* j = take(name);
        if (!j || pass_ != ReadPass::Plain) return;
        if (j->is_null()) {
            v = {};
            return;
        }
        // A "$tpl" token is an index into the templates held by the root. An index outside that
        // table is an error here, whereas resolveObject() answers a bad "$ext" index with null.
        if (isExternal(*j, "$tpl")) {
            size_t i = (*j)["$tpl"].get<size_t>();
            auto& ext = ctx_.root->externalTemplates;
            if (!ext || i >= ext->size()) bad(name, "a template", *j);
            v = (*ext)[i];
            return;
        }
        if (!j->is_string()) bad(name, "a template name", *j);
        v.name = j->get<std::string>();
        try {
            v.ptr = SceneLoader::loadTemplate(v.name);
        } catch (const SceneError& e) {
            // The loader's message speaks of the template; passing it through fail() adds the
            // object and field that asked for it.
            fail(here(name) + ": template '" + v.name + "' cannot be loaded: " + e.what());
        }
        if (v.ptr->rootCount() != 1)
            fail(here(name) + ": template '" + v.name + "' holds " + std::to_string(v.ptr->rootCount()) +
                 " objects; only a template of one root object can be cloned");
    }
    void field(const char* name, SceneEvent& v) override {
        const json* j = take(name);
        if (!j) return;
        if (!j->is_array()) bad(name, "a list of { target, component, op }", *j);
        if (pass_ == ReadPass::Plain) {
            for (auto& c : *j) {
                // The second pass reads these keys with operator[] on a const value, which is
                // undefined for a missing key. This check must therefore have run on the same JSON
                // before.
                if (!c.is_object() || !c.contains("target") || !c.contains("component") || !c.contains("op") ||
                    !c["component"].is_string() || !c["op"].is_string())
                    bad(name, "a list of { target, component, op }", c);
            }
            return;
        }
        // The list in the file replaces the calls the component had; without this they would be
        // added to.
        v.calls.clear();
        for (size_t i = 0; i < j->size(); ++i) {
            const json& c = (*j)[i];
            std::string at = std::string(name) + "[" + std::to_string(i) + "]";
            // A null written in the JSON is an error, while a null from resolveObject() below can
            // mean a target that has died. Testing the JSON first keeps the two apart.
            if (c["target"].is_null()) fail(here(at.c_str()) + ": an event call needs a target object");
            SceneObject* target = resolveObject(at.c_str(), c["target"]);
            if (!target) continue;  // a live target outside a cloned tree that is gone since
            std::string type = c["component"].get<std::string>(), opName = c["op"].get<std::string>();
            // The loop has no break, so with several components of the same type the last one is
            // the one checked for the operation.
            Component* comp = nullptr;
            for (auto& cc : target->components())
                if (type == cc->typeName()) comp = cc.get();
            if (!comp) fail(here(at.c_str()) + ": object '" + target->name() + "' has no '" + type + "'");
            // Visits the component only to compare operation names; the functions passed in are
            // not called. It keeps a reference to opName, which outlives it within this loop step.
            struct Has final : NullFields {
                const std::string& want;
                bool found = false;
                explicit Has(const std::string& w) : want(w) {}
                void operation(const char* n, std::function<void()>) override { found = found || want == n; }
            } has(opName);
            comp->visit(has);
            if (!has.found) fail(here(at.c_str()) + ": '" + type + "' has no operation '" + opName + "'");
            v.calls.push_back({Ref<SceneObject>(target), type, opName});
        }
    }
    void componentRef(const char* name, ComponentRefAccess& access) override {
        const json* j = take(name);
        if (!j) return;
        if (pass_ == ReadPass::Plain) {
            if (!j->is_null() && !j->is_string() && !isExternal(*j, "$ext") && !isExternal(*j, "$extc"))
                bad(name, "the path of an object carrying the component", *j);
            return;
        }
        if (j->is_null()) {
            access.assign(nullptr);
            return;
        }
        // "$extc" picks one exact component, where a path or "$ext" names an object and takes the
        // first component that fits. An index outside the table leaves the field as it was.
        if (isExternal(*j, "$extc")) {
            size_t i = (*j)["$extc"].get<size_t>();
            auto& ext = ctx_.root->externalComponents;
            if (ext && i < ext->size()) access.assign((*ext)[i].get());
            return;
        }
        SceneObject* o = resolveObject(name, *j);
        if (!o) return;
        // assign() answers whether the component suits the field, so the first suitable one wins
        // and the search ends there.
        for (auto& c : o->components())
            if (access.assign(c.get())) return;
        fail(here(name) + ": object '" + o->name() + "' has no component of the type this field needs");
    }
    void enumeration(const char* name, int& v, std::span<const char* const> names) override {
        const json* j = take(name);
        if (!j || pass_ != ReadPass::Plain) return;
        std::string list;
        for (auto* n : names) list += (list.empty() ? "" : ", ") + std::string(n);
        if (j->is_string()) {
            for (size_t i = 0; i < names.size(); ++i)
                if (j->get<std::string>() == names[i]) {
                    v = static_cast<int>(i);
                    return;
                }
            fail(here(name) + ": '" + j->get<std::string>() + "' is not one of " + list);
        }
        // Anything that is not a string has to be an index into the names: with three names, 0 to
        // 2 are accepted.
        int64_t i = 0;
        if (std::string got = readInteger(*j, 0, static_cast<int64_t>(names.size()) - 1, i); !got.empty())
            bad(name, "one of " + list + " (or its index)", got);
        v = static_cast<int>(i);
    }
    void list(const char* name, ListAccess& access) override {
        const json* j = take(name);
        if (!j) return;
        if (!j->is_array()) bad(name, "a list", *j);
        // The limit is tested before resize(), so an oversized list fails without the component
        // allocating room for it.
        if (j->size() > kMaxListItems)
            bad(name, "a list of at most " + std::to_string(kMaxListItems) + " items", describeFound(*j));
        // Only the first pass sets the size. Resizing again on the second could disturb elements
        // whose plain values are already in place.
        if (pass_ == ReadPass::Plain) access.resize(j->size());
        for (size_t i = 0; i < j->size() && i < access.size(); ++i) {
            JsonReader r = element(*this, &(*j)[i], joined(name) + "[" + std::to_string(i) + "]");
            access.visitElement(i, r);
        }
    }
    void record(const char* name, const std::function<void(Fields&)>& visitRecord) override {
        const json* j = take(name);
        if (!j) return;
        if (!j->is_object()) bad(name, "an object of fields", *j);
        // The nested reader has its own record of names, so an unknown key inside is judged
        // against the fields of this record and reported with its full path.
        JsonReader r(ctx_, pass_, j, joined(name), comp_);
        visitRecord(r);
        r.checkUnknown();
    }

    // Must run after the visit, when seen_ holds all names asked for. A key outside that set is
    // most likely a misspelling, which would otherwise leave a default in place unnoticed.
    void checkUnknown() const {
        if (!obj_ || pass_ != ReadPass::Plain) return;
        for (auto& [k, v] : obj_->items()) {
            (void)v;
            if (!seen_.count(k)) {
                std::string known;
                for (auto& n : names_) known += (known.empty() ? "" : ", ") + n;
                fail("component '" + comp_ + "': unknown field '" + joined(k.c_str()) +
                                              "' (fields: " + (known.empty() ? "none" : known) + ")");
            }
        }
    }

private:
    // Returns null for an absent key, but records the name first, so that absent fields also
    // appear in the list of known ones. The pointer leads into the caller's JSON, which must stay
    // unchanged while it is used.
    const json* take(const char* name) {
        if (element_) return element_;
        names_.push_back(name);
        seen_.insert(name);
        auto it = obj_->find(name);
        return it == obj_->end() ? nullptr : &*it;
    }
    // List elements are visited with an empty name, for which the position alone is the path.
    // Inside "waves[2]", the field "count" becomes "waves[2].count".
    std::string joined(const char* name) const {
        if (where_.empty()) return name;
        if (!*name) return where_;
        return where_ + "." + name;
    }
    std::string here(const char* name) const { return "component '" + comp_ + "': field '" + joined(name) + "'"; }
    [[noreturn]] void fail(const std::string& what) const {
        const std::string origin = describeOrigin(ctx_.layer, ctx_.file);
        failAt(ctx_.file, ctx_.objPath(), origin.empty() ? what : origin + ": " + what);
    }
    [[noreturn]] void bad(const char* name, const std::string& want, const json& got) const {
        bad(name, want, describeFound(got));
    }
    [[noreturn]] void bad(const char* name, const std::string& want, const std::string& got) const {
        fail(here(name) + " must be " + want + ", got " + got);
    }
    // Four numbers as a rotation: scaled in double, so that [1e38, 1e38, 0, 0] is a rotation, not zeros.
    static Quat unitQuat(const float* f) {
        const double l = std::sqrt(double(f[0]) * f[0] + double(f[1]) * f[1] + double(f[2]) * f[2] + double(f[3]) * f[3]);
        // A length near zero has no direction, and dividing by it would give infinities or NaN.
        // Otherwise [0, 0, 0, 2] has length 2 and becomes [0, 0, 0, 1].
        if (l < 1e-12) return Quat::identity();
        return {float(f[0] / l), float(f[1] / l), float(f[2] / l), float(f[3] / l)};
    }
    static bool isExternal(const json& j, const char* key) {
        return j.is_object() && j.size() == 1 && j.contains(key) && j[key].is_number_unsigned();
    }
    // Null has two sources: a JSON null, and an external target that is gone or out of range. A
    // path that finds nothing fails instead, so callers need not report it.
    SceneObject* resolveObject(const char* name, const json& j) {
        if (j.is_null()) return nullptr;
        if (isExternal(j, "$ext")) {
            size_t i = j["$ext"].get<size_t>();
            auto& ext = ctx_.root->externalObjects;
            return ext && i < ext->size() ? (*ext)[i].get() : nullptr;
        }
        if (!j.is_string()) bad(name, "an object path", j);
        SceneObject* o = ctx_.scope.find(j.get<std::string>());
        if (!o) fail(here(name) + ": no object '" + j.get<std::string>() + "' in " + ctx_.scope.describe());
        return o;
    }

    const ReadContext& ctx_;
    ReadPass pass_;
    // Either obj_ or element_ is set. take() uses obj_ unchecked when element_ is null.
    const json* obj_ = nullptr;
    const json* element_ = nullptr;
    std::string where_, comp_;
    // Keeps the order of the visit for messages, while seen_ serves the lookup.
    std::vector<std::string> names_;
    std::set<std::string> seen_;
};

}  // namespace

// To be called with the plain pass first, then with the reference pass on the same JSON, since the
// second relies on checks made by the first.
void readFields(Component& c, const json& fields, ReadPass pass, const ReadContext& rc) {
    JsonReader r(rc, pass, &fields, "", c.typeName());
    c.visit(r);
    r.checkUnknown();
}

// Gives a prefix for error messages, or nothing if the value comes straight from the file being
// built. An override from another file reads "override 'Door/Handle' of template 'House' in
// scenes/a.json".
std::string describeOrigin(const FieldLayer& layer, const std::string& builtFile) {
    const FieldOrigin* o = layer.origin.get();
    if (!o) return "";
    std::string s;
    if (!o->overridePath.empty()) s = "override '" + o->overridePath + "' of template '" + o->templateName + "'";
    if (o->file != builtFile) s += (s.empty() ? "" : " ") + std::string("in ") + o->file;
    return s;
}

}  // namespace dive
