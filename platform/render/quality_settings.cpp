#include "platform/render/quality_settings.hpp"

#include <algorithm>

#include "platform/log/log.hpp"

namespace dive {

namespace {
struct QualityState {
    std::vector<std::string> names{"Low", "High"};
    int current = 1;
    int appliedMsaa = 4;
};
QualityState& state() {
    static QualityState s;
    return s;
}
// Level 0 is the phone-class look; every level above it gets the full treatment, the top one multisampled.
QualitySettings::LevelParams paramsFor(int level, int count) {
    QualitySettings::LevelParams p;
    bool top = level == count - 1 && level > 0;
    p.msaaSamples = top ? 4 : 0;
    p.shadowMapSize = level == 0 ? 0 : (top ? 2048 : 1024);
    p.flareGhosts = level > 0;
    p.lodDistanceScale = level == 0 ? 1.35f : 1.0f;
    return p;
}
}  // namespace

namespace QualitySettings {

void configure(std::vector<std::string> names, int current) {
    QualityState& s = state();
    if (names.empty()) {
        logWarning("quality levels: the build settings name none; keeping ", s.names.size(), " levels");
    } else {
        s.names = std::move(names);
    }
    s.current = std::clamp(current, 0, count() - 1);
    s.appliedMsaa = paramsFor(s.current, count()).msaaSamples;
}

const std::vector<std::string>& names() {
    return state().names;
}
int count() {
    return static_cast<int>(state().names.size());
}
int getQualityLevel() {
    return state().current;
}

void setQualityLevel(int level, bool applyExpensiveChanges) {
    QualityState& s = state();
    if (level < 0 || level >= count()) {
        logWarning("quality level ", level, " does not exist (0..", count() - 1, "); using the nearest");
        level = std::clamp(level, 0, count() - 1);
    }
    s.current = level;
    if (applyExpensiveChanges) s.appliedMsaa = paramsFor(level, count()).msaaSamples;
}

LevelParams currentParams() {
    LevelParams p = paramsFor(state().current, count());
    p.msaaSamples = state().appliedMsaa;
    return p;
}

void reset() {
    state() = QualityState{};
}

}  // namespace QualitySettings

}  // namespace dive
