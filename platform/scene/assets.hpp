#pragma once
// Where data files live: scenes, object templates, controllers, build settings.
#include <string>

namespace dive {
// The asset root: --assets, else $REEFDIVE_ASSETS, else the source tree's assets/ folder.
void setAssetRoot(std::string path);
const std::string& assetRoot();
std::string assetPath(const std::string& relative);
// Reads a whole file; false (and an error text) when it cannot, or when it is larger than maxBytes.
bool readTextFile(const std::string& path, std::string& out, std::string* error = nullptr,
                  size_t maxBytes = static_cast<size_t>(-1));
}  // namespace dive
