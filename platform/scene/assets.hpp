#pragma once
// Where data files live: scenes, object templates, controllers, build settings.
#include <cstddef>
#include <string>

namespace dive {
// The asset root: --assets, else $REEFDIVE_ASSETS, else the source tree's assets/ folder.
void setAssetRoot(std::string path);
const std::string& assetRoot();
std::string assetPath(const std::string& relative);
// Reads a whole regular file without blocking; false (and an error text naming the path) when it cannot, when it is
// not a regular file, or when it holds more than maxBytes. `missing` tells a file that is not there from the rest.
bool readTextFile(const std::string& path, std::string& out, std::string* error, size_t maxBytes,
                  bool* missing = nullptr);
}  // namespace dive
