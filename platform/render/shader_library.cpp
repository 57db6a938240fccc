/*
 * Collects shader sources and programs as they register, finds them by name and splices includes
 * into complete source text. Registering only appends and clears the sorted flag; the next read
 * sorts both lists, and the find functions need that order for their binary search. A later
 * registration can move or reorder the entries, so pointers and references obtained before it must
 * not be kept.
 */
#include "platform/render/shader_library.hpp"

#include <algorithm>
#include <stdexcept>

namespace dive::shaders {

namespace {

struct Library {
    std::vector<ShaderSource> sources;
    std::vector<ShaderProgramDef> programs;
    bool sorted = false;
};

// Filled during static initialisation; sorted on first read, when every file has registered.
Library& library() {
    // A function-local static exists as soon as the first registration calls for it, whatever
    // order the files' static objects are built in.
    static Library lib;
    return lib;
}

Library& sortedLibrary() {
    Library& lib = library();
    if (!lib.sorted) {
        // The names are char pointers; wrapping them in string_view compares their text instead of
        // their addresses.
        auto byName = [](const auto& a, const auto& b) { return std::string_view(a.name) < std::string_view(b.name); };
        std::sort(lib.sources.begin(), lib.sources.end(), byName);
        std::sort(lib.programs.begin(), lib.programs.end(), byName);
        lib.sorted = true;
    }
    return lib;
}

// Works depth first: `open` is the chain of sources now being expanded, `done` those already
// written out. If A includes B and C and both include D, D's text lands where B asks for it and
// C's request adds nothing, while a name found in `open` is a loop.
void expandInto(std::string_view name, std::string& out, std::vector<std::string_view>& open,
                std::vector<std::string_view>& done, std::string_view from) {
    const ShaderSource* src = findSource(name);
    if (!src)
        throw std::runtime_error(from.empty() ? "shader source '" + std::string(name) + "' is not registered"
                                              : "shader source '" + std::string(from) + "' includes '" +
                                                    std::string(name) + "', which is not registered");
    if (std::find(open.begin(), open.end(), name) != open.end())
        throw std::runtime_error("shader source '" + std::string(from) + "' includes '" + std::string(name) +
                                 "', which is already being included (an include loop)");
    if (std::find(done.begin(), done.end(), name) != done.end()) return;  // each piece once
    open.push_back(src->name);
    std::string_view text = src->text;
    while (!text.empty()) {
        size_t end = text.find('\n');
        // The line keeps its newline, so copied text retains its line breaks; the last line may
        // have none.
        std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
        text.remove_prefix(line.size());
        std::string_view t = line;
        while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
        // The match is on text alone: leading blanks are skipped, but preprocessor conditions
        // around the line are not evaluated.
        if (t.rfind("#include", 0) == 0) {
            // For `#include "fog.glsl"` a is 9 and b is 18, so the name is the 8 characters from
            // position 10.
            size_t a = t.find('"'), b = a == std::string_view::npos ? a : t.find('"', a + 1);
            if (b == std::string_view::npos)
                throw std::runtime_error("shader source '" + std::string(src->name) +
                                         "': #include needs a quoted name");
            expandInto(t.substr(a + 1, b - a - 1), out, open, done, src->name);
            continue;
        }
        out.append(line);
    }
    open.pop_back();
    done.push_back(src->name);
}

}  // namespace

RegisterSource::RegisterSource(const char* name, const char* text) {
    library().sources.push_back({name, text});
    library().sorted = false;
}

RegisterProgram::RegisterProgram(ShaderProgramDef def) {
    library().programs.push_back(std::move(def));
    library().sorted = false;
}

const std::vector<ShaderSource>& sources() {
    return sortedLibrary().sources;
}

const std::vector<ShaderProgramDef>& programs() {
    return sortedLibrary().programs;
}

const ShaderSource* findSource(std::string_view name) {
    const auto& all = sources();
    auto it = std::lower_bound(all.begin(), all.end(), name,
                               [](const ShaderSource& s, std::string_view n) { return std::string_view(s.name) < n; });
    // lower_bound yields the first name not less than the one sought, which may be a different
    // name or the end, hence both checks.
    return it != all.end() && it->name == name ? &*it : nullptr;
}

const ShaderProgramDef* findMaterialShader(std::string_view name) {
    const auto& all = programs();
    auto it = std::lower_bound(all.begin(), all.end(), name, [](const ShaderProgramDef& p, std::string_view n) {
        return std::string_view(p.name) < n;
    });
    return it != all.end() && it->name == name && !it->internal ? &*it : nullptr;
}

std::string materialShaderNames() {
    std::string out;
    for (const ShaderProgramDef& p : programs()) {
        if (p.internal) continue;
        if (!out.empty()) out += ", ";
        out += p.name;
    }
    return out;
}

std::string expand(std::string_view sourceName) {
    std::string out;
    std::vector<std::string_view> open, done;
    // The empty last argument marks the outermost source, so a missing one is reported without
    // naming an includer.
    expandInto(sourceName, out, open, done, {});
    return out;
}

Vec4 propertyDefault(const ShaderProgramDef& def, std::string_view property, Vec4 fallback) {
    // The first entry wins if a property is listed twice.
    for (const ShaderPropertyDefault& d : def.defaults)
        if (property == d.property) return d.value;
    return fallback;
}

}  // namespace dive::shaders
