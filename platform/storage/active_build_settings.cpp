#include "platform/storage/active_build_settings.hpp"

namespace dive {
namespace {
BuildSettings& Slot() {
    static BuildSettings s = [] {
        BuildSettings b;
        b.qualityLevels = {"Low", "High"};
        b.defaultQuality = 1;
        return b;
    }();
    return s;
}
}  // namespace
const BuildSettings& ActiveBuildSettings() { return Slot(); }
void SetActiveBuildSettings(BuildSettings s) { Slot() = std::move(s); }
}  // namespace dive
