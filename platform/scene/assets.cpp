/*
 * Builds paths below one process-wide asset root and reads text files up to a size limit.
 */
#include "platform/scene/assets.hpp"

#include <cstdlib>

#include "platform/io/bounded_file.hpp"

namespace dive {
namespace {
// Worked out on first use and then kept; an environment variable that is set but empty counts as
// unset.
std::string& root() {
    static std::string root = [] {
        const char* env = std::getenv("REEFDIVE_ASSETS");
        if (env && *env) return std::string(env);
#ifdef REEFDIVE_SOURCE_DIR
        return std::string(REEFDIVE_SOURCE_DIR) + "/assets";
#else
        return std::string("assets");
#endif
    }();
    return root;
}
}  // namespace

// assetPath() adds its own slash, so "data//" is stored as "data"; a lone "/" stays.
void setAssetRoot(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    root() = std::move(path);
}
const std::string& assetRoot() { return root(); }
std::string assetPath(const std::string& relative) { return root() + "/" + relative; }

// On failure `out` keeps its old contents; `missing` is written either way.
bool readTextFile(const std::string& path, std::string& out, std::string* error, size_t maxBytes, bool* missing) {
    BoundedRead r = readBoundedFile(path, maxBytes);
    if (missing) *missing = r.status == BoundedRead::Status::Missing;
    if (!r.ok()) {
        if (error) *error = path + ": " + r.problem;
        return false;
    }
    out = std::move(r.text);
    return true;
}

}  // namespace dive
