// Writes the scene format's libFuzzer dictionary to stdout: the format's own keys and values, then every
// registered component type with its field names and enumeration values, read from the components themselves, and
// the names of the shipped templates, so the dictionary never falls behind the game. Usage: scene_dictionary OUTPUT_FILE
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>
#include <set>
#include <string>

#include "platform/log/log.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/registry.hpp"

namespace {

using namespace dive;

// Collects names: every field, list and record by its key, every enumeration's values, recursing into records and
// into one element of each list.
class NameCollector : public Fields {
public:
    // Sorted and free of duplicates, so a key reached through several lists or records is kept
    // once.
    std::set<std::string> names;

    void field(const char* n, int&) override { add(n); }
    void field(const char* n, float&) override { add(n); }
    void field(const char* n, bool&) override { add(n); }
    void field(const char* n, std::string&) override { add(n); }
    void field(const char* n, Vec2&) override { add(n); }
    void field(const char* n, Vec3&) override { add(n); }
    void field(const char* n, Quat&) override { add(n); }
    void field(const char* n, Color&) override { add(n); }
    void field(const char* n, Ref<SceneObject>&) override { add(n); }
    void field(const char* n, TemplateRef&) override { add(n); }
    void field(const char* n, SceneEvent&) override { add(n); }
    void componentRef(const char* n, ComponentRefAccess&) override { add(n); }
    // Values go into the same set as field names, so a word used as both gives one entry.
    void enumeration(const char* n, int&, std::span<const char* const> values) override {
        add(n);
        for (const char* v : values) add(v);
    }
    void list(const char* n, ListAccess& access) override {
        add(n);
        // The key is already added, so the limit only stops the descent: depths 0 to 8 go in, and
        // a list met at depth 9 adds its name alone. Without it, a type that contains lists of
        // itself would recurse without end, as each empty list gains an element below.
        if (depth_ > 8) return;
        // An empty list has no element to show its fields, so one is made. This changes the
        // visited component, so pass a throwaway one, as main does.
        if (access.size() == 0) access.resize(1);
        ++depth_;
        access.visitElement(0, *this);
        --depth_;
    }
    void record(const char* n, const std::function<void(Fields&)>& visitRecord) override {
        add(n);
        // Shares its counter with list(), so mixed nesting of records and lists counts towards one
        // limit.
        if (depth_ > 8) return;
        ++depth_;
        visitRecord(*this);
        --depth_;
    }
    void operation(const char* n, std::function<void()>) override { add(n); }

private:
    void add(const char* n) {
        if (n && *n) names.insert(n);
    }
    int depth_ = 0;
};

// A dictionary value: printable ASCII as is, the rest as \xNN.
std::FILE* g_out = nullptr;

// Writes one dictionary line and adds the outer quotes itself; quotes inside `s` are escaped.
// Passing "name" with its JSON quotes gives "\"name\"". The loop variable is unsigned so that a
// byte such as 0xC3 prints as \xC3 rather than as a sign-extended number.
void Entry(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    std::fprintf(g_out, "%s\"\n", out.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FILE\n", argv[0]);
        return 2;
    }
    // Must be open before the first Entry call, which writes through g_out.
    g_out = std::fopen(argv[1], "w");
    if (!g_out) {
        std::perror(argv[1]);
        return 1;
    }
    setLogQuiet(true);
    std::fprintf(g_out, "# The scene format's keys and the game's component types and fields (generated).\n");
    for (const char* key : {"objects", "name", "tag", "layer", "active", "position", "rotation", "scale",
                            "components", "type", "enabled", "fields", "children", "template", "overrides",
                            "target", "object", "component", "op", "none"})
        Entry(std::string("\"") + key + "\"");
    // Written as they stand, since the strings here carry their own JSON quotes. The numbers sit
    // at limits: 2147483648 is one past the largest 32-bit int, and 1e39 fits a double but not a
    // float.
    for (const char* piece : {"\"#ff8800\"", "\"Type#2\"", "\"../\"", "\"/\"", "[0, 0, 0]", "[0, 0, 0, 1]",
                              "[1e39, 0, 0]", "2147483648", "-2147483649", "18446744073709551615", "1e-30", "-0",
                              "null", "true", "false", "{}", "[]"})
        Entry(piece);
    // Gathered over every type before writing, so a field shared by many components appears once.
    std::set<std::string> names;
    for (const std::string& type : ComponentRegistry::names()) {
        Entry("\"" + type + "\"");
        const ComponentType* t = ComponentRegistry::find(type);
        if (!t) continue;
        auto component = t->make();
        NameCollector collect;
        component->visit(collect);
        names.insert(collect.names.begin(), collect.names.end());
    }
    for (const auto& n : names) Entry("\"" + n + "\"");
    std::vector<std::string> templates;
    std::error_code ec;
    // With `ec`, a folder that can't be opened yields an empty range instead of an exception, and
    // the dictionary simply has no template names.
    for (const auto& e : std::filesystem::directory_iterator(assetRoot() + "/templates", ec))
        if (e.path().extension() == ".json") templates.push_back(e.path().stem().string());
    // Directory order is unspecified; sorting keeps the output the same from run to run.
    std::sort(templates.begin(), templates.end());
    for (const auto& t : templates) Entry("\"" + t + "\"");
    // Closing flushes what is still buffered, so a write that fails here turns into exit code 1.
    return std::fclose(g_out) == 0 ? 0 : 1;
}
