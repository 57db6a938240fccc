/*
 * Keeps the level names, the chosen level and the edge smoothing choice in one state object, and
 * turns them into renderer parameters on request. paramsFor() computes a level's settings from
 * scratch, while the multisample count is also stored as appliedMsaa so that it can lag behind a
 * level change. currentParams() joins the two.
 */
#include "platform/render/quality_settings.hpp"

#include <algorithm>

#include "platform/log/log.hpp"

namespace dive {

namespace {
struct QualityState {
    std::vector<std::string> names{"Low", "High"};
    int current = 1;
    int appliedMsaa = 0;
    QualitySettings::EdgeSmoothing edges = QualitySettings::EdgeSmoothing::ByLevel;
};
QualityState& state() {
    static QualityState s;
    return s;
}
// Level 0 is the phone-class look; every level above it gets the full treatment, the top one smooth edges (the
// filter looks as good as 4x multisampling did at a fraction of its cost).
QualitySettings::LevelParams paramsFor(int level, int count, QualitySettings::EdgeSmoothing edges) {
    using QualitySettings::EdgeSmoothing;
    QualitySettings::LevelParams p;
    // A lone level 0 is not the top one. With three levels, level 1 gets 1024 shadow maps and
    // level 2 gets 2048; level 0 gets none.
    bool top = level == count - 1 && level > 0;
    // The lowest level ignores the smoothing choice, and by level no multisampling is asked for.
    if (edges == EdgeSmoothing::ByLevel || level == 0) {
        p.edgeFilter = top;
    } else {
        p.edgeFilter = edges == EdgeSmoothing::Filter;
        p.msaaSamples = edges == EdgeSmoothing::Multisample2 ? 2 : edges == EdgeSmoothing::Multisample4 ? 4 : 0;
    }
    p.shadowMapSize = level == 0 ? 0 : (top ? 2048 : 1024);
    p.flareGhosts = level > 0;
    p.lodDistanceScale = QualitySettings::lodDistanceScale(level);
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
    // Clamped after the names are replaced, because count() reads the new list. That list is never
    // empty here, so the upper bound is at least 0.
    s.current = std::clamp(current, 0, count() - 1);
    s.appliedMsaa = paramsFor(s.current, count(), s.edges).msaaSamples;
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
    // Otherwise the old sample count stays in force: going from level 1 to 0 with Multisample4
    // chosen keeps 4 samples, while shadows and ghosts change at once.
    if (applyExpensiveChanges) s.appliedMsaa = paramsFor(level, count(), s.edges).msaaSamples;
}

// At 1.35 a camera distance of 20 counts as 27.
float lodDistanceScale(int level) { return level <= 0 ? 1.35f : 1.0f; }

LevelParams currentParams() {
    LevelParams p = paramsFor(state().current, count(), state().edges);
    p.msaaSamples = state().appliedMsaa;
    if (p.msaaSamples > 0) p.edgeFilter = false;  // one or the other
    return p;
}

void setEdgeSmoothing(EdgeSmoothing e) {
    QualityState& s = state();
    s.edges = e;
    // Applied at once, which also brings in a sample count that an earlier level change had held
    // back.
    s.appliedMsaa = paramsFor(s.current, count(), e).msaaSamples;
}

EdgeSmoothing edgeSmoothing() {
    return state().edges;
}

const char* edgeSmoothingName(EdgeSmoothing e) {
    switch (e) {
        case EdgeSmoothing::ByLevel: return "by level";
        case EdgeSmoothing::Off: return "off";
        case EdgeSmoothing::Filter: return "filter";
        case EdgeSmoothing::Multisample2: return "msaa2";
        case EdgeSmoothing::Multisample4: return "msaa4";
    }
    return "?";
}

void reset() {
    state() = QualityState{};
}

}  // namespace QualitySettings

}  // namespace dive
