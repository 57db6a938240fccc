#include "platform/scene/assets.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace dive {
namespace {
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

void setAssetRoot(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    root() = std::move(path);
}
const std::string& assetRoot() { return root(); }
std::string assetPath(const std::string& relative) { return root() + "/" + relative; }

bool readTextFile(const std::string& path, std::string& out, std::string* error, size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot open (" + std::strerror(errno) + ")";
        return false;
    }
    std::error_code ec;
    if (const auto size = std::filesystem::file_size(path, ec); !ec && size > maxBytes) {
        if (error) *error = path + ": " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) + " it may hold";
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

}  // namespace dive
