// The folders' include order, checked on the sources themselves: core < diver < flow, with exploration, marine,
// environment and floating beside diver; every game folder may use platform/ and content/, which use no game
// folder. An include up the order, or a ring of folders including each other, fails here with the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace dive::test {
namespace {

namespace fs = std::filesystem;

// Game folders by level; a folder may include its own level's siblings and anything lower.
const std::map<std::string, int> kGameLevel = {{"core", 0},        {"diver", 1},       {"exploration", 1},
                                               {"marine", 1},      {"environment", 1}, {"floating", 1},
                                               {"flow", 2}};
// What the runtime and the generated content may include.
const std::map<std::string, std::set<std::string>> kBase = {{"platform", {"platform"}},
                                                            {"content", {"platform", "content"}}};

struct Include {
    std::string file;  // relative to the source root
    int line;
    std::string target;  // the included path
};

std::vector<Include> IncludesOf(const fs::path& root, const std::string& folder) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*"([a-z_]+)/[^"]+")");
    std::vector<Include> out;
    if (!fs::exists(root / folder)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root / folder)) {
        const auto ext = e.path().extension();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".h")) continue;
        std::ifstream in(e.path());
        std::string text;
        for (int n = 1; std::getline(in, text); ++n) {
            std::smatch m;
            if (std::regex_search(text, m, kInclude))
                out.push_back({fs::relative(e.path(), root).generic_string(), n, text.substr(text.find('"'))});
        }
    }
    return out;
}

std::string FolderOf(const std::string& include) { return include.substr(1, include.find('/') - 1); }

// Why `from` may not include `to`, or empty when it may.
std::string Forbidden(const std::string& from, const std::string& to) {
    if (from == to) return {};
    if (auto base = kBase.find(from); base != kBase.end())
        return base->second.count(to) ? "" : from + "/ includes no game folder";
    if (to == "platform" || to == "content") return {};
    auto a = kGameLevel.find(from), b = kGameLevel.find(to);
    if (b == kGameLevel.end()) return to + "/ is not a folder a game folder may use";
    if (b->second > a->second) return to + "/ sits above " + from + "/";
    return {};
}

TEST(IncludeLayers, NoFolderIncludesOneAboveIt) {
    const fs::path root = REEFDIVE_SOURCE_DIR;
    std::vector<std::string> folders = {"platform", "content"};
    for (auto& [f, level] : kGameLevel) folders.push_back(f);
    std::map<std::string, std::set<std::string>> uses;
    size_t seen = 0;
    for (const auto& folder : folders) {
        for (const Include& inc : IncludesOf(root, folder)) {
            ++seen;
            const std::string to = FolderOf(inc.target);
            if (to != folder) uses[folder].insert(to);
            const std::string why = Forbidden(folder, to);
            EXPECT_TRUE(why.empty()) << inc.file << ":" << inc.line << " includes " << inc.target << ": " << why;
        }
    }
    ASSERT_GT(seen, 100u) << "the sources were not found under " << root;

    // Siblings may use each other, but not round in a ring: one of them would sit above the other after all.
    std::map<std::string, int> state;  // 1: on the current path, 2: done
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& f) {
        state[f] = 1;
        path.push_back(f);
        for (const auto& to : uses[f]) {
            if (state[to] == 1) {
                std::string ring;
                for (auto it = std::find(path.begin(), path.end(), to); it != path.end(); ++it) ring += *it + "/ -> ";
                ADD_FAILURE() << "folders include each other: " << ring << to << "/";
            } else if (state[to] == 0) {
                visit(to);
            }
        }
        path.pop_back();
        state[f] = 2;
    };
    for (const auto& f : folders)
        if (state[f] == 0) visit(f);
}

}  // namespace
}  // namespace dive::test
