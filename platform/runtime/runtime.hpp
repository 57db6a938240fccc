#pragma once
// The game runtime in one place: the engine systems and services a frame needs, installed in their order. The
// game, the test harness and the benchmarks all start here, so a new system is added once.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace dive {

class AudioSystem;
class ScriptedInput;

struct RuntimeOptions {
    enum class Video {
        Null,          // headless: the null renderer, no window, no pixels
        Window,        // the desktop window with the GL renderer
        HiddenWindow,  // GL without a visible window (screenshots of a headless run)
    };
    Video video = Video::Null;
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool soundDevice = false;  // false: the recording null output
    // The settings file's directory; empty: --config-dir's rules ($REEFDIVE_CONFIG_DIR, then the XDG folders).
    std::string settingsDir;
    // > 0: every frame advances exactly this much game time (headless runs, tests, benchmarks).
    float fixedFrameStep = 0.0f;
    // Graphics quality level for this run (clamped to the levels there are); default: the build settings' own.
    std::optional<int> quality;
    bool frameStats = false;
    std::shared_ptr<ScriptedInput> inputScript;
};

class RuntimeError : public std::runtime_error {
public:
    enum class Kind { BadData, NoWindow };
    RuntimeError(Kind k, const std::string& what) : std::runtime_error(what), kind(k) {}
    Kind kind;
};

// Resets the engine and assembles it: build settings and quality levels, the settings store, frame timing, video,
// audio, physics, UI, animation, the ad service, frame statistics and scripted input when asked, the game's own
// parts (runtime hooks) and the scene loader. Throws RuntimeError when the build settings are bad or no window can
// be opened.
void assembleRuntime(const RuntimeOptions& options);

// What a runtime hook may add to: the runtime cannot name the game's code, so the game registers what it needs.
struct RuntimeParts {
    AudioSystem& audio;
    const RuntimeOptions& options;
};
using RuntimeHook = std::function<void(RuntimeParts&)>;
// Hooks run in the order of `order`, then of registration, each time the runtime is assembled.
int addRuntimeHook(int order, RuntimeHook hook);

}  // namespace dive

// Registers a hook at namespace scope in the game's own .cpp file.
#define REEFDIVE_RUNTIME_HOOK(id, order, fn) \
    static const int reefdive_runtime_hook_##id [[maybe_unused]] = ::dive::addRuntimeHook(order, fn)
