#pragma once
// Finding and reading animation data files by asset name: "diver" -> <asset root>/controllers/diver.json.
#include <string>

namespace dive {

struct AnimationFile {
    std::string name;      // without the extension
    std::string relative;  // "controllers/diver.json", as errors name it
    std::string text;
};

// Throws AnimationAssetError for names that are not plain ("", "../x", "/abs") and for unreadable files.
// A trailing ".json" on the name is accepted.
AnimationFile readAnimationFile(const std::string& folder, const std::string& name);

}  // namespace dive
