/*
 * Loads the two faces on demand and keeps one result per path. Paths are rebuilt from the folder
 * on each request, so a new folder takes effect at the next call, while fonts from the old one
 * stay loaded and pointers to them stay valid.
 */
#include "platform/ui/font_library.hpp"

#include <cstdlib>
#include <map>
#include <memory>

#include "platform/log/log.hpp"

namespace dive {

namespace {

struct Library {
    std::string dir;
    std::map<std::string, std::shared_ptr<Font>> loaded;  // by path; nullptr = failed, do not retry every frame
    std::string lastError;
    Library() {
        const char* env = std::getenv("REEFDIVE_FONT_DIR");
        // A variable that is set but empty counts as unset.
        dir = env && *env ? env : "/usr/share/fonts/truetype/dejavu";
    }
};

// Never destroyed, like the sprites: the atlases live as long as the process.
Library& fontLibrary() {
    static auto* lib = new Library();
    return *lib;
}

const Font* get(const std::string& path) {
    Library& lib = fontLibrary();
    auto it = lib.loaded.find(path);
    if (it != lib.loaded.end()) return it->second.get();
    std::shared_ptr<Font> font;
    try {
        font = Font::load(path);
    } catch (const FontError& e) {
        lib.lastError = e.what();
        logError("ui: ", e.what(), " (the fonts-dejavu-core package provides it; set REEFDIVE_FONT_DIR to use another "
                 "folder); text will not be drawn");
    }
    // Reached after a failure too, storing the null that stops a retry.
    lib.loaded[path] = font;
    return font.get();
}

}  // namespace

// Trailing slashes go because the path functions add their own; a lone "/" stays.
void setFontDirectory(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    fontLibrary().dir = std::move(dir);
}
const std::string& fontDirectory() { return fontLibrary().dir; }
std::string regularFontPath() { return fontLibrary().dir + "/DejaVuSans.ttf"; }
std::string boldFontPath() { return fontLibrary().dir + "/DejaVuSans-Bold.ttf"; }
const Font* regularFont() { return get(regularFontPath()); }
const Font* boldFont() { return get(boldFontPath()); }
const std::string& fontLoadError() { return fontLibrary().lastError; }

}  // namespace dive
