/*
 * Turns an asset name into a path below the asset root and reads the whole file as text. The name
 * is normalized and checked before the disk is touched, and each failure becomes an
 * AnimationAssetError.
 */
#include "platform/animation/asset_file.hpp"

#include "platform/animation/animation_error.hpp"
#include "platform/animation/internal/json_reader.hpp"
#include "platform/scene/assets.hpp"

namespace dive {

AnimationFile readAnimationFile(const std::string& folder, const std::string& name) {
    AnimationFile f;
    f.name = name;
    // "diver.json" becomes "diver"; a bare ".json" is too short to be stripped and stays a name.
    if (f.name.size() > 5 && f.name.ends_with(".json")) f.name.resize(f.name.size() - 5);
    // Checked after stripping. Subfolders such as "props/chest" pass, while ".." is refused
    // anywhere in the name, even inside a word.
    const bool plain = !f.name.empty() && f.name.size() <= 256 && f.name.front() != '/' && f.name.find("..") == std::string::npos &&
                       f.name.find('\\') == std::string::npos;
    if (!plain) throw AnimationAssetError(folder + " asset name '" + name + "' is not a plain asset name");
    f.relative = folder + "/" + f.name + ".json";
    std::string err;
    bool missing = false;
    if (!readTextFile(assetPath(f.relative), f.text, &err, anim_json::kMaxFileBytes, &missing))
        throw AnimationAssetError(f.relative + ": " + folder + " asset '" + f.name + "' " +
                                  (missing ? "not found" : "cannot be read") + " (" + err + ")");
    return f;
}

}  // namespace dive
