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
        dir = env && *env ? env : "/usr/share/fonts/truetype/dejavu";
    }
};

// Never destroyed, like the sprites: the atlases live as long as the process.
Library& Lib() {
    static auto* lib = new Library();
    return *lib;
}

const Font* Get(const std::string& path) {
    Library& lib = Lib();
    auto it = lib.loaded.find(path);
    if (it != lib.loaded.end()) return it->second.get();
    std::shared_ptr<Font> font;
    try {
        font = Font::Load(path);
    } catch (const FontError& e) {
        lib.lastError = e.what();
        LogError("ui: ", e.what(), " (the fonts-dejavu-core package provides it; set REEFDIVE_FONT_DIR to use another "
                 "folder); text will not be drawn");
    }
    lib.loaded[path] = font;
    return font.get();
}

}  // namespace

void SetFontDirectory(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    Lib().dir = std::move(dir);
}
const std::string& FontDirectory() { return Lib().dir; }
std::string RegularFontPath() { return Lib().dir + "/DejaVuSans.ttf"; }
std::string BoldFontPath() { return Lib().dir + "/DejaVuSans-Bold.ttf"; }
const Font* RegularFont() { return Get(RegularFontPath()); }
const Font* BoldFont() { return Get(BoldFontPath()); }
const std::string& FontLoadError() { return Lib().lastError; }

}  // namespace dive
