#include "platform/runtime/runtime.hpp"

#include <algorithm>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/ads/ad_system.hpp"
#include "platform/animation/animation_system.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/input/scripted_input.hpp"
#include "platform/ocean/ocean_surface.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/stats/frame_stats_system.hpp"
#include "platform/storage/active_build_settings.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/time/loop.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/window/window.hpp"

namespace dive {

namespace {

struct Hook {
    int order;
    RuntimeHook fn;
};

std::vector<Hook>& hooks() {
    static std::vector<Hook> h;
    return h;
}

}  // namespace

int addRuntimeHook(int order, RuntimeHook hook) {
    auto& h = hooks();
    h.push_back({order, std::move(hook)});
    std::stable_sort(h.begin(), h.end(), [](const Hook& a, const Hook& b) { return a.order < b.order; });
    return static_cast<int>(h.size());
}

void assembleRuntime(const RuntimeOptions& options) {
#if defined(__GLIBC__)
    // The C library raises its threshold for giving a block its own mapping each time such a block is freed, so
    // after the first render-target resize or quality change frame-sized buffers (ours and the software
    // rasteriser's) come from the heap and leave it in pieces that never go back; a fixed threshold keeps every
    // large buffer in a mapping of its own that goes back to the system when freed (25 MB less at the peak).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    Engine& engine = Engine::get();
    engine.reset();
    try {
        setActiveBuildSettings(BuildSettings::load(assetPath("build_settings.json")));
    } catch (const BuildSettingsError& e) {
        throw RuntimeError(RuntimeError::Kind::BadData, e.what());
    }
    SettingsStore::instance().openDefault(options.settingsDir);
    const BuildSettings& bs = activeBuildSettings();
    const int levels = static_cast<int>(bs.qualityLevels.size());
    QualitySettings::configure(bs.qualityLevels,
                               options.quality ? std::clamp(*options.quality, 0, levels - 1) : bs.defaultQuality);

    LoopOptions lo;
    lo.fixedFrameStep = options.fixedFrameStep;
    engine.setOptions(lo);
    // Frames that follow the wall clock never wait for the sea (it shows its newest finished step); fixed-step runs
    // take each step in at the same point of the frame, so that they repeat exactly.
    OceanSurface::setHandover(options.fixedFrameStep > 0.0f ? OceanSurface::Handover::Exact
                                                            : OceanSurface::Handover::Latest);
    if (options.video == RuntimeOptions::Video::Null) {
        useNullRenderer(options.width, options.height);
    } else {
        WindowOptions wo;
        wo.width = options.width;
        wo.height = options.height;
        wo.fullscreen = options.fullscreen;
        wo.hidden = options.video == RuntimeOptions::Video::HiddenWindow;
        if (!openGameWindow(wo)) throw RuntimeError(RuntimeError::Kind::NoWindow, "no window with an OpenGL context");
    }
    AudioSystem& audio = installAudioSystem(options.soundDevice ? AudioOutput::Device : AudioOutput::Null);
    installPhysicsSystem();
    installUiSystem();
    installAnimationSystem();
    installAdSystem();
    if (options.frameStats) installFrameStats();
    if (options.inputScript) installScriptedInput(options.inputScript);
    RuntimeParts parts{audio, options};
    for (auto& h : hooks()) h.fn(parts);
    SceneLoader::install();
}

}  // namespace dive
