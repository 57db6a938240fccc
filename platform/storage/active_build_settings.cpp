/*
 * Holds one process-wide settings object, built on first use with levels Low and High, High being
 * the default, until the setter replaces it whole.
 */
#include "platform/storage/active_build_settings.hpp"

namespace dive {
namespace {
BuildSettings& slot() {
    static BuildSettings s = [] {
        BuildSettings b;
        b.qualityLevels = {"Low", "High"};
        b.defaultQuality = 1;
        return b;
    }();
    return s;
}
}  // namespace
const BuildSettings& activeBuildSettings() { return slot(); }
void setActiveBuildSettings(BuildSettings s) { slot() = std::move(s); }
}  // namespace dive
